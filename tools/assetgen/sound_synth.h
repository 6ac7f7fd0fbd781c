// Building blocks of the game's sounds: oscillators, noise, filters,
// envelopes and a few simple physical models. Signals are mono, samples in
// -1..1; every sound is built from these at the rate its file is written in.
#pragma once
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "paint.h"

namespace assetgen {

struct Signal {
  int rate = 11025;
  std::vector<double> s;

  double Seconds() const { return static_cast<double>(s.size()) / rate; }
};

// A value that moves over time (seconds from the start of the signal).
using Curve = std::function<double(double t)>;

Curve Fixed(double v);
// Straight lines between (time, value) points; flat before the first and after the last.
Curve Line(std::initializer_list<std::pair<double, double>> points);
// An exponential glide from `from` to `to` over `seconds`, then flat.
Curve Glide(double from, double to, double seconds);
// A strike: rises in `attack` seconds, then falls by 1/e every `decay` seconds.
Curve Hit(double attack, double decay);
// `curve` shifted to start at `at`, zero before.
Curve After(double at, Curve curve);

Signal Silence(int rate, double seconds);
Signal Noise(int rate, double seconds, Rng& rng);

enum class Wave { kSine, kTriangle, kSaw, kSquare };
// An oscillator following a pitch curve; saw and square are summed from
// their harmonics below the rate's limit so they do not alias.
Signal Tone(int rate, double seconds, const Curve& hz, Wave wave);

// One resonance of a struck body: frequency, loudness, seconds to fall by 1/e.
struct Mode {
  double hz, amp, decay;
};
// A struck body ringing in its modes (metal, bells, wood).
Signal Struck(int rate, double seconds, std::initializer_list<Mode> modes);
Signal Struck(int rate, double seconds, const std::vector<Mode>& modes);

// A plucked string (Karplus-Strong): a noise burst circulating in a delay
// line the length of one period, losing its highs on every pass.
Signal Pluck(int rate, double seconds, double hz, double brightness, Rng& rng);

// A vowel as its three lowest formants.
struct Vowel {
  double f1, f2, f3;
};
// A human voice: a glottal buzz with a little jitter, breath and, for a
// strained voice, roughness (an undertone and a shaky loudness), shaped by
// formants that move from `from` to `to` over the signal.
struct Throat {
  Curve pitch;
  Vowel from, to;
  double breath, rough;
};
Signal Voice(int rate, double seconds, const Throat& throat, Rng& rng);

// Resonant filters (biquads); the cutoff or centre may move over time.
void LowPass(Signal& x, const Curve& hz, double q = 0.707);
void HighPass(Signal& x, const Curve& hz, double q = 0.707);
void BandPass(Signal& x, const Curve& hz, double q);

void Shape(Signal& x, const Curve& gain);
// Soft saturation: louder body without hard clipping.
void Saturate(Signal& x, double drive);
// Evens out loudness: above `threshold` (a share of the peak) the level
// grows only by 1/`ratio`, so quiet passages keep more of the 8 bits.
void Compress(Signal& x, double threshold, double ratio);
// Holds every peak down to `ceiling` (a share of the loudest), looking
// ahead so none gets through, lets the level come back over `release`
// seconds, and brings the whole up to the loudest peak again: the body
// comes up against the crack, and the sound stays loud on small speakers
// without clipping.
void Limit(Signal& x, double ceiling, double release);
// Adds `part` into `into` starting at `at` seconds, growing `into` as needed.
void Mix(Signal& into, const Signal& part, double at = 0.0, double gain = 1.0);
// A sound and its fading repeats, each darker: an echo off the land around.
void Echo(Signal& x, double delay, double feedback, int repeats, double darken_hz);

// Notes: MIDI key numbers (60 = middle C) to hertz.
double NoteHz(double key);

}  // namespace assetgen
