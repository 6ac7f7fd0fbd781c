/*
 * Implements the sound building blocks. Generators make a mono Signal of a given rate and length:
 * tones, noise, struck modes, a plucked string and a voice. Processors change a signal in place:
 * filters, gain shapes, saturation, compression, limiting, mixing and echo. Time-varying
 * parameters are Curves of seconds since the signal's start, read once per sample, so a pitch or
 * cutoff can glide. Generators start from Silence, which sets the length; Mix and Echo grow their
 * target, and the other processors keep its length.
 */
#include "sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace assetgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Rounds to the nearest sample; negative lengths give an empty signal.
size_t SampleCount(int rate, double seconds) {
  return static_cast<size_t>(std::max(0.0, std::round(seconds * rate)));
}

// The sum of a wave's harmonics at phase `phase`, scaled to peak near 1.
// Harmonics fade out as they near the rate's limit instead of dropping
// away at once, so a gliding pitch stays free of clicks. sin(k p) comes
// from the Chebyshev recurrence.
double Harmonics(Wave wave, double phase, double hz, int rate) {
  if (wave == Wave::kSine) return std::sin(phase);
  // Harmonics run up to 0.45 of the rate, and a band a tenth of the rate wide below that fades
  // them linearly. At 44100 Hz and a 1000 Hz pitch, count is 19; harmonic 16 gets weight 0.87 and
  // harmonic 19 gets 0.19.
  const double top = 0.45 * rate, fade = 0.1 * rate;
  const int count = std::max(1, static_cast<int>(top / std::max(hz, 1.0)));
  // sin((k+1)p) = 2cos(p)sin(kp) - sin((k-1)p) gives one multiply per harmonic instead of a sine
  // call; prev starts as sin(0).
  const double c = 2.0 * std::cos(phase);
  double prev = 0.0, cur = std::sin(phase), sum = 0.0;
  for (int k = 1; k <= count; ++k) {
    const double weight = std::min(1.0, (top - k * hz) / fade);
    switch (wave) {
      case Wave::kSaw:
        sum += weight * cur / k;
        break;
      case Wave::kSquare:
        if (k % 2 == 1) sum += weight * cur / k;
        break;
      default:  // triangle
        // Odd harmonics with alternating sign (+ for 1, 5, 9 and - for 3, 7, 11) and a 1/k^2
        // falloff make the triangle.
        if (k % 2 == 1) sum += weight * ((k / 2) % 2 == 0 ? 1.0 : -1.0) * cur / (double(k) * k);
        break;
    }
    const double next = c * cur - prev;
    prev = cur;
    cur = next;
  }
  switch (wave) {
    // These are each wave's Fourier scale factors. Saw and square get a further 0.9 so the ringing
    // at their edges stays near 1.
    case Wave::kSaw: return sum * 2.0 / std::numbers::pi * 0.9;
    case Wave::kSquare: return sum * 4.0 / std::numbers::pi * 0.9;
    default: return sum * 8.0 / (std::numbers::pi * std::numbers::pi);
  }
}

enum class Pass { kLow, kHigh, kBand };

// A biquad of the audio cookbook, its coefficients worked out again every
// sample so the cutoff can move.
void Biquad(Signal& x, const Curve& hz, double q, Pass pass) {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < x.s.size(); ++i) {
    // Clamping the cutoff to 10 Hz..0.45 of the rate keeps w inside (0, pi).
    const double f = std::clamp(hz(double(i) / x.rate), 10.0, 0.45 * x.rate);
    const double w = kTwoPi * f / x.rate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    double b0, b1, b2;
    switch (pass) {
      case Pass::kLow: b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = b0; break;
      case Pass::kHigh: b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = b0; break;
      // Band pass with b0 = alpha has unity gain at its centre frequency for any q.
      default: b0 = alpha; b1 = 0; b2 = -alpha; break;
    }
    const double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
    const double in = x.s[i];
    const double out = (b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = out;
    x.s[i] = out;
  }
}

}  // namespace

Curve Fixed(double v) {
  return [v](double) { return v; };
}

Curve Line(std::initializer_list<std::pair<double, double>> points) {
  std::vector<std::pair<double, double>> p(points);
  return [p](double t) {
    // Points must be in time order. Two points at the same time make a jump: t can never be below
    // that shared time once it has passed the earlier point, so a zero span is never divided by.
    // Line({{0,0},{0.1,1},{0.3,0}}) gives 0.5 at t = 0.2.
    if (t <= p.front().first) return p.front().second;
    for (size_t i = 1; i < p.size(); ++i) {
      if (t < p[i].first) {
        const double u = (t - p[i - 1].first) / (p[i].first - p[i - 1].first);
        return p[i - 1].second + u * (p[i].second - p[i - 1].second);
      }
    }
    return p.back().second;
  };
}

Curve Glide(double from, double to, double seconds) {
  // Equal ratios in equal times: Glide(800, 200, 0.5) is 400 at 0.25 s, the geometric mean, so
  // pitch moves evenly in octaves.
  return [=](double t) { return from * std::pow(to / from, std::clamp(t / seconds, 0.0, 1.0)); };
}

Curve Hit(double attack, double decay) {
  return [=](double t) {
    // With attack 0 the rise is skipped without dividing by zero.
    if (t < 0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
  };
}

Curve After(double at, Curve curve) {
  return [at, curve](double t) { return t < at ? 0.0 : curve(t - at); };
}

Signal Silence(int rate, double seconds) { return {rate, std::vector<double>(SampleCount(rate, seconds))}; }

Signal Noise(int rate, double seconds, Rng& rng) {
  Signal x = Silence(rate, seconds);
  for (double& v : x.s) v = rng.Uniform(-1.0, 1.0);
  return x;
}

Signal Tone(int rate, double seconds, const Curve& hz, Wave wave) {
  Signal x = Silence(rate, seconds);
  double phase = 0.0;
  for (size_t i = 0; i < x.s.size(); ++i) {
    const double f = hz(double(i) / rate);
    x.s[i] = Harmonics(wave, phase, f, rate);
    // Phase accumulates the frequency of each sample, so a pitch curve glides without jumps; fmod
    // keeps the phase small so long sounds keep their precision.
    phase = std::fmod(phase + kTwoPi * f / rate, kTwoPi);
  }
  return x;
}

Signal Struck(int rate, double seconds, std::initializer_list<Mode> modes) {
  return Struck(rate, seconds, std::vector<Mode>(modes));
}

Signal Struck(int rate, double seconds, const std::vector<Mode>& modes) {
  Signal x = Silence(rate, seconds);
  for (const Mode& m : modes) {
    // Modes at or above 0.45 of the rate are left out. Each mode starts at sine phase zero, so the
    // strike begins from silence without a click.
    if (m.hz >= 0.45 * rate) continue;
    const double w = kTwoPi * m.hz / rate;
    for (size_t i = 0; i < x.s.size(); ++i) {
      const double t = double(i) / rate;
      x.s[i] += m.amp * std::exp(-t / m.decay) * std::sin(w * double(i));
    }
  }
  return x;
}

Signal Pluck(int rate, double seconds, double hz, double brightness, Rng& rng) {
  Signal x = Silence(rate, seconds);
  // The two-point average below lags half a sample, so the delay is one period less 0.5. At 44100
  // Hz and 441 Hz that is 99.5 samples, and the first 100 samples are the noise burst.
  const double delay = double(rate) / hz - 0.5;
  const size_t burst = static_cast<size_t>(delay) + 1;
  for (size_t i = 0; i < x.s.size(); ++i) {
    double v = i < burst ? rng.Uniform(-1.0, 1.0) : 0.0;
    const double back = double(i) - delay;
    // back >= 1 keeps j-1 in range. a and b read the delayed signal at the fractional position and
    // one sample earlier; their mean low-passes every pass, and brightness scales it, which also
    // sets how fast the string dies.
    if (back >= 1.0) {
      const size_t j = static_cast<size_t>(back);
      const double u = back - double(j);
      const double a = x.s[j] * (1 - u) + x.s[j + 1] * u;
      const double b = x.s[j - 1] * (1 - u) + x.s[j] * u;
      v += brightness * 0.5 * (a + b);
    }
    x.s[i] = v;
  }
  return x;
}

Signal Voice(int rate, double seconds, const Throat& throat, Rng& rng) {
  Signal buzz = Silence(rate, seconds);
  double phase = 0.0, under = 0.0, wobble = 0.0, shake = 0.0;
  for (size_t i = 0; i < buzz.s.size(); ++i) {
    // Two one-pole smoothed noises: wobble moves slowly (0.995) and jitters the pitch; shake moves
    // faster (0.98) and, scaled by rough, jitters the loudness.
    wobble = 0.995 * wobble + 0.005 * rng.Uniform(-1.0, 1.0);
    shake = 0.98 * shake + 0.02 * rng.Uniform(-1.0, 1.0);
    const double f = throat.pitch(double(i) / rate) * (1.0 + 0.6 * wobble);
    buzz.s[i] = (Harmonics(Wave::kSaw, phase, f, rate) + throat.rough * std::sin(under)) *
                    (1.0 + 4.0 * throat.rough * shake) +
                throat.breath * rng.Uniform(-1.0, 1.0);
    phase = std::fmod(phase + kTwoPi * f / rate, kTwoPi);
    // under advances at half the pitch's rate, a sine an octave below the buzz, mixed in by rough.
    under = std::fmod(under + std::numbers::pi * f / rate, kTwoPi);
  }
  // The buzz is darkened before the formants. Each formant band-passes its own copy with a centre
  // moving linearly from `from` to `to` over the whole length, at q 6, 8 and 10 with gains 1, 0.55
  // and 0.3, and the three are summed into voice.
  LowPass(buzz, Fixed(2800.0));
  Signal voice = Silence(rate, seconds);
  const double gains[] = {1.0, 0.55, 0.3};
  for (int k = 0; k < 3; ++k) {
    const Vowel& from = throat.from;
    const Vowel& to = throat.to;
    const double a = k == 0 ? from.f1 : k == 1 ? from.f2 : from.f3;
    const double b = k == 0 ? to.f1 : k == 1 ? to.f2 : to.f3;
    Signal formant = buzz;
    BandPass(formant, [=](double t) { return a + (b - a) * std::min(1.0, t / seconds); }, 6.0 + 2.0 * k);
    Mix(voice, formant, 0.0, gains[k]);
  }
  return voice;
}

void LowPass(Signal& x, const Curve& hz, double q) { Biquad(x, hz, q, Pass::kLow); }
void HighPass(Signal& x, const Curve& hz, double q) { Biquad(x, hz, q, Pass::kHigh); }
void BandPass(Signal& x, const Curve& hz, double q) { Biquad(x, hz, q, Pass::kBand); }

void Shape(Signal& x, const Curve& gain) {
  for (size_t i = 0; i < x.s.size(); ++i) x.s[i] *= gain(double(i) / x.rate);
}

void Saturate(Signal& x, double drive) {
  // Dividing by tanh(drive) keeps full scale at full scale: an input of 1 still gives 1.
  for (double& v : x.s) v = std::tanh(drive * v) / std::tanh(drive);
}

void Compress(Signal& x, double threshold, double ratio) {
  double peak = 0.0;
  for (double v : x.s) peak = std::max(peak, std::abs(v));
  // The threshold is a share of the signal's own peak. The level follower rises with a 3 ms time
  // constant and falls with an 80 ms one.
  const double knee = threshold * peak;
  const double attack = std::exp(-1.0 / (0.003 * x.rate)), release = std::exp(-1.0 / (0.08 * x.rate));
  double level = 0.0;
  for (double& v : x.s) {
    const double a = std::abs(v), k = a > level ? attack : release;
    level = k * level + (1.0 - k) * a;
    // Above the knee the gain is (level/knee)^(1/ratio - 1). With ratio 4 and the level at twice
    // the knee, the gain is 2^-0.75, about 0.59, which leaves the level about 1.19 times the knee.
    if (level > knee) v *= std::pow(level / knee, 1.0 / ratio - 1.0);
  }
}

void Limit(Signal& x, double ceiling, double release) {
  const size_t n = x.s.size();
  double peak = 0.0;
  for (double v : x.s) peak = std::max(peak, std::abs(v));
  if (n == 0 || peak <= 0.0) return;
  const double most = ceiling * peak;
  // A look-ahead of 1.5 ms, at least one sample: 66 samples at 44100 Hz.
  const size_t ahead = std::max<size_t>(1, static_cast<size_t>(0.0015 * x.rate));
  // The gain each sample needs, then the least of it within `ahead` either side.
  std::vector<double> need(n), gain(n);
  for (size_t i = 0; i < n; ++i) need[i] = std::min(1.0, most / std::max(std::abs(x.s[i]), 1e-12));
  for (size_t i = 0; i < n; ++i) {
    const size_t from = i >= ahead ? i - ahead : 0, to = std::min(n - 1, i + ahead);
    gain[i] = *std::min_element(need.begin() + from, need.begin() + to + 1);
  }
  // Down at once, back up slowly.
  const double back = std::exp(-1.0 / (release * x.rate));
  // Each sample's gain may drop at once but rises only one step toward 1, at a speed set by
  // release.
  for (size_t i = 1; i < n; ++i) gain[i] = std::min(gain[i], back * gain[i - 1] + (1.0 - back));
  // Smoothed over half the look-ahead, which every peak's own gain already covers.
  const size_t half = ahead / 2;
  double sum = 0.0;
  std::vector<double> smooth(n);
  // A running sum over the window i-2*half..i is written at its centre, i-half. The loop runs half
  // past the end so the last samples get values too. count is the number of samples the window
  // actually holds where it is clipped near either end.
  for (size_t i = 0; i < n + half; ++i) {
    if (i < n) sum += gain[i];
    if (i >= 2 * half + 1 && i - 2 * half - 1 < n) sum -= gain[i - 2 * half - 1];
    if (i >= half) {
      const size_t at = i - half, count = std::min(i, n - 1) - (i >= 2 * half ? i - 2 * half : 0) + 1;
      smooth[at] = sum / double(count);
    }
  }
  // Dividing by ceiling scales back up. With ceiling 0.5 and peak 1, a full-scale peak is held to
  // 0.5 and returns to 1, while a quiet 0.2 sample with gain 1 becomes 0.4.
  for (size_t i = 0; i < n; ++i) x.s[i] *= smooth[i] / ceiling;
}

void Mix(Signal& into, const Signal& part, double at, double gain) {
  const size_t start = SampleCount(into.rate, at);
  // into grows to fit; samples are added one for one, without regard to part.rate.
  if (into.s.size() < start + part.s.size()) into.s.resize(start + part.s.size());
  for (size_t i = 0; i < part.s.size(); ++i) into.s[start + i] += gain * part.s[i];
}

void Echo(Signal& x, double delay, double feedback, int repeats, double darken_hz) {
  // repeat starts as a copy of the dry sound and never takes in the mixed result, so every echo
  // repeats the dry sound, each low-passed once more than the last. With feedback 0.5 and 3
  // repeats the gains are 0.5, 0.25 and 0.125 at one, two and three delays.
  Signal repeat = x;
  double gain = 1.0;
  for (int i = 1; i <= repeats; ++i) {
    LowPass(repeat, Fixed(darken_hz));
    gain *= feedback;
    Mix(x, repeat, delay * i, gain);
  }
}

// Key 69 is 440 Hz and 12 keys make an octave: key 81 gives 880 Hz and key 60 about 261.6 Hz.
double NoteHz(double key) { return 440.0 * std::pow(2.0, (key - 69.0) / 12.0); }

}  // namespace assetgen
