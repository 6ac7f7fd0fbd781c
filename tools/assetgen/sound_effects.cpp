#include "sound_effects.h"

#include <set>
#include <stdexcept>
#include <string>

namespace assetgen {

void WriteSoundEffects(const std::string& dat) {
  std::set<std::string> written;
  for (auto sounds : {BattleSounds(), MenuSounds()}) {
    for (const Effect& e : sounds) {
      if (!written.insert(e.file).second) throw std::runtime_error(std::string("sound listed twice: ") + e.file);
      Sound sound = e.make(e.rate);
      WriteWav(std::move(sound), e.bits, e.peak_db, dat + "/" + e.file);
    }
  }
}

}  // namespace assetgen
