#include "sound/sound.h"

#include <cstring>

#include "core/game.h"
#include "scene/effect_table.h"
#include "platform/text.h"

namespace kv {

void SoundSystem::Remember(int channel, const char* file) {
  recent[count % kRemembered] = Request{channel, file};
  ++count;
}

bool SoundSystem::Requested(const char* file) const {
  const int n = count < kRemembered ? count : kRemembered;
  for (int i = 0; i < n; ++i) {
    const Request& r = recent[(count - 1 - i) % kRemembered];
    if (r.file && std::strcmp(r.file, file) == 0) return true;
  }
  return false;
}

void PlayWave(Game& g, int channel, const char* file) {
  if (channel < 0 || channel > 4) return;
  g.sound.Remember(channel, file);
}

namespace {
struct MusicTitle {
  const char* file;
  const char* caption;
};
constexpr MusicTitle kMusicTitles[] = {
    {"spect_d.mid", "♪スペクトラルＤ"}, {"r_line.mid", "♪Rainbow Line"},
    {"mono.mid", "♪モノラルアイズ"},     {"white.mid", "♪White Flush"},
    {"purple.mid", "♪Purple pattern"},
};
}  // namespace

void PlayMusic(Game& g, const char* file) {
  if (file[0] == '\0' || std::strcmp(file, "not") == 0) {
    g.sound.Remember(-1, "");
    return;
  }
  g.sound.Remember(-1, file);
  for (const MusicTitle& t : kMusicTitles) {
    if (std::strcmp(t.file, file) == 0) SpawnText(g, -200, 390, kMusicTitle, Sjis(t.caption));
  }
}

}  // namespace kv
