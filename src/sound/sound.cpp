#include "sound/sound.h"

#include <cstring>

#include "base/game.h"
#include "base/game_texts.h"
#include "platform/files.h"
#include "platform/music_synth.h"
#include "platform/text.h"
#include "sound/mixer_error.h"

namespace kv {

namespace {

struct MusicTitle {
  const char* file;
  Tx caption;
};
constexpr MusicTitle kMusicTitles[] = {
    {"spect_d.mid", Tx::kTuneSpectral}, {"r_line.mid", Tx::kTuneRainbow},
    {"mono.mid", Tx::kTuneMonoral},     {"white.mid", Tx::kTuneWhite},
    {"purple.mid", Tx::kTunePurple},
};

// A settings file larger than this is not one.
constexpr std::uintmax_t kMaxSettingsBytes = 1 << 20;

IniFile MixerIni(const Game& g) {
  const std::string path = g.paths.Data("MIXER.INI");
  std::string text, error;
  if (!FileExists(path) || !ReadWholeFile(path, &text, &error) || text.size() > kMaxSettingsBytes) {
    return IniFile();
  }
  return IniFile(std::move(text));
}

// The sound of `file`, loaded on first use; null if it cannot be loaded.
const Wave* LoadedWave(Game& g, const char* file) {
  SoundSystem& s = g.sound;
  for (SoundSystem::Loaded& l : s.loaded) {
    if (l.file == file) return l.wave.get();
    if (!l.file.empty()) continue;
    l.file = file;
    try {
      l.wave = s.Mixer1.OpenWave(g.paths.Data(file));
    } catch (const EMixerError&) {
    }
    return l.wave.get();
  }
  return nullptr;
}

}  // namespace

void SoundSystem::Remember(int channel, const char* file, std::int64_t clock_ms) {
  recent[count % kRemembered] = Request{channel, file, clock_ms};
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
  if (channel < 0 || channel >= SoundSystem::kSlots) return;
  g.sound.Remember(channel, file, g.host().ClockMs());
  if (!g.sound.Mixer1.Activated()) return;
  const Wave* wave = LoadedWave(g, file);
  if (!wave) return;
  g.sound.slots[channel] = wave;
  try {
    g.sound.Mixer1.Play(channel, wave, 0, 0);
  } catch (const EMixerError&) {
  }
}

void PlayMusic(Game& g, const char* file) {
  if (file[0] == '\0' || std::strcmp(file, "not") == 0) {
    g.sound.Remember(-1, "", g.host().ClockMs());
    MidiStop(g);
    return;
  }
  g.sound.Remember(-1, file, g.host().ClockMs());
  MidiLoadFile(g, g.paths.Data(file), 0);
  MidiPlay(g, 2, 0, 0);
  for (const MusicTitle& t : kMusicTitles) {
    if (std::strcmp(t.file, file) == 0) g.hand_offs.music_caption(g, GameText(t.caption));
  }
}

void OpenSoundSlots(Game& g) {
  SoundSystem& s = g.sound;
  if (s.muted) return;
  try {
    s.Mixer1.Create(g.host().AudioDevice(), MixerIni(g));
    s.Mixer1.SetActivated(true);
    s.Mixer1.SetChannels(31);
  } catch (const EMixerError&) {
    return;
  }
  for (const Wave*& slot : s.slots) slot = LoadedWave(g, "1.wav");
  // Every sound the game has is loaded now, so no fight waits on the disk
  // (or the heap) the first time it hears one.
  for (const std::string& file : FileNamesEndingWith(g.paths.Data(""), ".wav")) LoadedWave(g, file.c_str());
}

void CloseSoundSlots(Game& g) {
  SoundSystem& s = g.sound;
  auto release = [&s](SoundSystem::Loaded& l) {
    if (!l.wave) return;
    try {
      s.Mixer1.FreeWave(std::move(l.wave));
    } catch (const EMixerError&) {
    }
  };
  for (int slot = SoundSystem::kSlots - 1; slot >= 0; --slot) {
    for (SoundSystem::Loaded& l : s.loaded) {
      if (l.wave && l.wave.get() == s.slots[slot]) release(l);
    }
    s.slots[slot] = nullptr;
  }
  for (SoundSystem::Loaded& l : s.loaded) release(l);
  s.Mixer1.Destroy();
}

void MidiSetDevice(Game& g, int, int) {
  if (!g.sound.muted) g.host().Music().SetDevice();
}

bool MidiLoadFile(Game& g, const std::string& path, int) {
  const std::size_t slash = path.find_last_of('/');
  const bool loaded = g.host().Music().LoadFile(path);
  g.sound.music_file = loaded ? path.substr(slash == std::string::npos ? 0 : slash + 1) : "";
  return loaded;
}

void MidiPlay(Game& g, int, int, int) { g.host().Music().Play(); }

void MidiStop(Game& g) { g.host().Music().Stop(); }

void MidiFree(Game& g) {
  g.host().Music().Free();
  g.sound.music_file.clear();
}

}  // namespace kv
