#include "sound_effects.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

// Small speakers give nothing below this: what lies there only takes
// headroom from what they can play.
constexpr double kSmallSpeakerHz = 110.0;

void ForSmallSpeakers(Sound& sound) {
  for (Signal* c : {&sound.left, &sound.right}) {
    if (!c->s.empty()) HighPass(*c, Fixed(kSmallSpeakerHz));
  }
}

// Ends the sound within `seconds`: what rings on past it fades away over
// the last part, down to silence, as a tail would.
void FitTo(Sound& sound, double seconds) {
  for (Signal* c : {&sound.left, &sound.right}) {
    const size_t n = static_cast<size_t>(seconds * c->rate);
    if (c->s.size() <= n) continue;
    const double tail = std::min(0.4 * seconds, 0.3);
    const double from = seconds - tail;
    Shape(*c, [from, tail](double t) {
      if (t <= from) return 1.0;
      const double u = std::min(1.0, (t - from) / tail);
      return (1.0 - u) * (1.0 - u) * (0.5 + 0.5 * std::cos(3.14159265358979 * u));
    });
    c->s.resize(n);
  }
}

}  // namespace

void WriteSoundEffects(const std::string& dat) {
  std::set<std::string> written;
  for (auto sounds : {BattleSounds(), MenuSounds()}) {
    for (const Effect& e : sounds) {
      if (!written.insert(e.file).second) throw std::runtime_error(std::string("sound listed twice: ") + e.file);
      Sound sound = e.make(kSoundRate);
      ForSmallSpeakers(sound);
      FitTo(sound, e.budget);
      WriteWav(std::move(sound), kSoundBits, e.peak_db, dat + "/" + e.file);
    }
  }
}

}  // namespace assetgen
