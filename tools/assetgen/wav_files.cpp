/*
 * Prepares a synthesised mono or stereo sound for the game and writes it as a PCM WAV file. Finish
 * pads the channels to one length and removes rumble with a 20 Hz high-pass. It then scales the
 * peak to peak_db below full scale, cuts the quiet tail and fades both ends while removing any DC
 * offset. Pcm then interleaves the samples as 8-bit unsigned or 16-bit signed little-endian
 * values, and WriteWav puts a 44-byte RIFF header in front of them. Errors from either step are
 * rethrown with the path in front.
 */
#include "wav_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// A tail is cut once it has stayed under -46 dBFS, below the 8 bits the
// game mixes at, for as long as the fade-out that ends it.
constexpr double kTailFloor = 0.005;
// At 44100 Hz, for example, the fade-in lasts about 66 samples and the fade-out 882.
constexpr double kFadeIn = 0.0015, kFadeOut = 0.02, kTailMargin = kFadeOut;
constexpr double kRumbleHz = 20.0;
// This is 10^(-1/20), about 0.891 of full scale, the ceiling Pcm enforces after rounding.
const double kMostPeak = std::pow(10.0, -1.0 / 20.0);

std::vector<Signal*> Channels(Sound& sound) {
  if (sound.Stereo()) return {&sound.left, &sound.right};
  return {&sound.left};
}

// Gain of the start and end fades at sample i of n.
double Fade(size_t i, size_t n, int rate) {
  // Raised-cosine ramps; when the two fades overlap in a short sound, the smaller gain wins.
  // Halfway through the fade-in the gain is 0.5.
  const double in = kFadeIn * rate, out = kFadeOut * rate;
  double g = 1.0;
  if (i < in) g = 0.5 - 0.5 * std::cos(std::numbers::pi * i / in);
  const double left = double(n - 1 - i);
  if (left < out) g = std::min(g, 0.5 - 0.5 * std::cos(std::numbers::pi * left / out));
  return g;
}

void Finish(Sound& sound, double peak_db) {
  const auto channels = Channels(sound);
  const int rate = sound.left.rate;
  size_t n = 0;
  for (Signal* c : channels) {
    if (c->rate != rate) throw std::runtime_error("left and right at different rates");
    n = std::max(n, c->s.size());
  }
  double peak = 0.0;
  for (Signal* c : channels) {
    c->s.resize(n);
    HighPass(*c, Fixed(kRumbleHz));
    for (double v : c->s) peak = std::max(peak, std::abs(v));
  }
  // Without this check, the scale on the next line would divide by zero.
  if (peak <= 0.0) throw std::runtime_error("a silent sound");
  // For example, peak_db 3 sets the new peak to 10^(-3/20), about 0.708.
  const double scale = std::pow(10.0, -peak_db / 20.0) / peak;
  size_t end = 0;
  for (Signal* c : channels) {
    for (size_t i = 0; i < n; ++i) {
      c->s[i] *= scale;
      if (std::abs(c->s[i]) > kTailFloor) end = std::max(end, i);
    }
  }
  // Keeps up to the last sample above kTailFloor plus one fade-out length, so the fade falls
  // entirely on quiet samples.
  n = std::min(n, end + static_cast<size_t>(kTailMargin * rate) + 1);
  double window_sum = 0.0;
  for (size_t i = 0; i < n; ++i) window_sum += Fade(i, n, rate);
  for (Signal* c : channels) {
    c->s.resize(n);
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += (c->s[i] *= Fade(i, n, rate));
    const double offset = sum / window_sum;  // taken out under the fades, so the ends stay silent
    // The offset is the fade-weighted mean of the faded samples. Taking it out in proportion to
    // the fade leaves that weighted mean at zero.
    for (size_t i = 0; i < n; ++i) c->s[i] -= offset * Fade(i, n, rate);
  }
}

void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Pcm(Sound& sound, int bits) {
  const auto channels = Channels(sound);
  std::string data;
  const double full = bits == 8 ? 127.0 : 32767.0;
  for (size_t i = 0; i < sound.left.s.size(); ++i) {
    for (Signal* c : channels) {
      const long v = std::lround(c->s[i] * full);
      if (std::abs(double(v)) > kMostPeak * full) throw std::runtime_error("peak above -1 dBFS");
      if (bits == 8) {
        // In 8-bit WAV the samples are unsigned around 128; in 16-bit they are two's complement.
        PutLe(data, static_cast<uint32_t>(v + 128), 1);
      } else {
        PutLe(data, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))), 2);
      }
    }
  }
  return data;
}

}  // namespace

Sound Mono(Signal x) {
  Sound sound;
  // right keeps no samples, so Stereo() is false and Channels leaves it out.
  sound.right.rate = x.rate;
  sound.left = std::move(x);
  return sound;
}

Sound Stereo(Signal left, Signal right) { return {std::move(left), std::move(right)}; }

void WriteWav(Sound sound, int bits, double peak_db, const std::string& path) {
  if (bits != 8 && bits != 16) throw std::runtime_error(path + ": 8 or 16 bits only");
  std::string data;
  try {
    Finish(sound, peak_db);
    data = Pcm(sound, bits);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
  const uint32_t channels = sound.Stereo() ? 2 : 1, rate = sound.left.rate;
  // The block align, or bytes per sample frame; stereo 16-bit gives 4.
  const uint32_t frame = channels * bits / 8;
  std::string file = "RIFF";
  // The RIFF size counts the 36 header bytes after this field, plus the data and its pad byte.
  PutLe(file, 36 + data.size() + data.size() % 2, 4);
  file += "WAVEfmt ";
  PutLe(file, 16, 4);
  PutLe(file, 1, 2);  // PCM
  PutLe(file, channels, 2);
  PutLe(file, rate, 4);
  PutLe(file, rate * frame, 4);
  PutLe(file, frame, 2);
  PutLe(file, bits, 2);
  file += "data";
  PutLe(file, data.size(), 4);
  file += data;
  if (data.size() % 2) file += '\0';  // chunks keep an even length
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  if (std::fclose(f) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

}  // namespace assetgen
