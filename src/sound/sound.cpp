#include "sound/sound.h"

#include <algorithm>
#include <cstring>

#include "base/game.h"
#include "base/game_texts.h"
#include "platform/files/files.h"
#include "platform/audio/music_synth.h"
#include "platform/files/text.h"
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

// Every sound file the game plays: loaded as the slots open, so no fight
// waits on the disk, and nothing else in the folder takes a slot.
constexpr const char* kGameSounds[] = {
    "1.wav",      "start.wav",   "c.wav",       "key.wav",     "menu.wav",    "soubi.wav",  "down.wav",
    "no.wav",     "key2.wav",    "buy.wav",     "back.wav",    "gun2.wav",    "kaifuku.wav", "damage2.wav",
    "gun.wav",    "m700.wav",    "p220.wav",    "reload.wav",  "gameover.wav", "rpg.wav",    "sensya.wav",
    "die.wav",    "track.wav",   "clear.wav",   "damage.wav",  "mid.wav",     "start3.wav", "start2.wav",
    "broke.wav",  "key3.wav",    "bom.wav",     "miss.wav",    "miss2.wav",   "miss3.wav",
};

// A settings file larger than this is not one.
constexpr std::size_t kMaxSettingsBytes = 64u << 10;
// Every sound is held converted for the whole run: together they stay
// within this, however large the files declare themselves.
constexpr std::size_t kAllSoundsBytes = 64u << 20;

// A missing MIXER.INI means the mixer's defaults; one that cannot be read
// is named, and the defaults stand in for it too.
IniFile MixerIni(const Game& g) {
  const std::string path = g.paths.Data("MIXER.INI");
  std::string text, error;
  switch (ReadFileIfThere(path, kMaxSettingsBytes, &text, &error)) {
    case FileRead::kRead: return IniFile(std::move(text));
    case FileRead::kMissing: return IniFile();
    case FileRead::kUnreadable:
    case FileRead::kTooLarge: break;
  }
  g.host().Note(error + " (the mixer's defaults stand in for it)");
  return IniFile();
}

std::size_t HeldSoundBytes(const SoundSystem& s) {
  std::size_t held = 0;
  for (const SoundSystem::Loaded& l : s.loaded) held += l.wave ? l.wave->data.size() : 0;
  return held;
}

// The sound of `file`, loaded on first use; null if it cannot be loaded.
// A file that is there but cannot be used is named once, on standard
// error; the game hears nothing of it.
const Wave* LoadedWave(Game& g, const char* file) {
  SoundSystem& s = g.sound;
  for (SoundSystem::Loaded& l : s.loaded) {
    if (l.file == file) return l.wave.get();
    if (!l.file.empty()) continue;
    l.file = file;
    const std::string path = g.paths.Data(file);
    const std::size_t left = kAllSoundsBytes - HeldSoundBytes(s);
    try {
      l.wave = s.Mixer1.OpenWave(path, left);
    } catch (const EMixerError& e) {
      if (!FileExists(path)) return nullptr;  // no file, nothing refused: silence, as ever
      std::string note = "cannot play " + path + ": " + e.what();
      if (std::strncmp(e.what(), "Unable to allocate", 18) == 0) {
        note += " (a sound file may hold " + SizeInWords(kMaxWaveBytes) + ", and all sounds together " +
                SizeInWords(kAllSoundsBytes) + " once converted, of which " + std::to_string(left) +
                " bytes are left)";
      }
      g.host().Note(note);
    }
    return l.wave.get();
  }
  return nullptr;
}

// Milliseconds on the game clock at which mixer position `p` is played (a
// sound's end position is where it stops: its last byte is never heard), for
// a request logged at `e.request_ms` when the device had reached `e.now`.
std::int64_t LoggedMs(const SoundSystem::Logged& e, std::int64_t p) {
  return e.request_ms + (p - e.now) * 1000 / e.rate;
}

void WriteLogged(SoundSystem& s, const SoundSystem::Logged& e, std::int64_t mixed_to) {
  std::fprintf(s.log, "{\"tick\": %d, \"channel\": %d, \"file\": \"%s\", \"request_ms\": %lld, ", e.tick, e.channel,
               e.file, static_cast<long long>(e.request_ms));
  if (e.rate == 0 || e.start >= mixed_to) {
    std::fprintf(s.log, "\"start_ms\": null, \"end_ms\": null}\n");
    return;
  }
  std::fprintf(s.log, "\"start_ms\": %lld, \"end_ms\": %lld}\n", static_cast<long long>(LoggedMs(e, e.start)),
               static_cast<long long>(LoggedMs(e, std::min(e.end, mixed_to))));
}

// Writes the settled requests at the head of the log, in order.
SoundSystem::Logged& LogHead(SoundSystem& s) {
  return s.logged[(s.log_next - s.log_count) % SoundSystem::kLogged];
}

void FlushLog(SoundSystem& s) {
  const std::int64_t mixed_to = s.Mixer1.Look().mix_position;
  while (s.log_count > 0 && LogHead(s).settled) {
    WriteLogged(s, LogHead(s), mixed_to);
    --s.log_count;
  }
}

// Request number n has played out, unless the log had to write it already.
void Settle(SoundSystem& s, std::int64_t n) {
  if (n < s.log_next - s.log_count) return;
  s.logged[n % SoundSystem::kLogged].settled = true;
  FlushLog(s);
}

SoundSystem::Logged* LogRequest(Game& g, int channel, const char* file) {
  SoundSystem& s = g.sound;
  if (!s.log) return nullptr;
  // A full ring writes its oldest request as far as it is mixed now.
  if (s.log_count == SoundSystem::kLogged) Settle(s, s.log_next - s.log_count);
  SoundSystem::Logged& e = s.logged[s.log_next++ % SoundSystem::kLogged];
  ++s.log_count;
  e = SoundSystem::Logged{};
  e.tick = g.host().TicksRun();
  e.channel = channel;
  e.file = file;
  e.request_ms = g.host().ClockMs();
  return &e;
}

// A request that never reaches the mixer is settled unheard at once.
void Unheard(SoundSystem& s, SoundSystem::Logged* e) {
  if (e) Settle(s, s.log_next - 1);
}

}  // namespace

std::span<const char* const> GameSoundFiles() { return kGameSounds; }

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
  SoundSystem& s = g.sound;
  s.Remember(channel, file, g.host().ClockMs());
  SoundSystem::Logged* logged = LogRequest(g, channel, file);
  const Wave* wave = s.Mixer1.Activated() ? LoadedWave(g, file) : nullptr;
  if (!wave) return Unheard(s, logged);
  s.slots[channel] = wave;
  // Only the sound log asks to hear when a sound has played out.
  TSoundMixer::Notify played_out;
  if (logged) played_out = [&s, n = s.log_next - 1](int, const Wave*) { Settle(s, n); };
  try {
    s.Mixer1.Play(channel, wave, 0, 0, std::move(played_out));
  } catch (const EMixerError&) {
    return Unheard(s, logged);
  }
  if (!logged) return;
  const TSoundMixer::View m = s.Mixer1.Look();
  logged->now = s.Mixer1.PlayPosition();
  logged->start = m.last_start;
  logged->end = m.last_end;
  logged->rate = m.rate;
}

void FinishSoundLog(Game& g) {
  SoundSystem& s = g.sound;
  if (!s.log) return;
  for (std::int64_t n = s.log_next - s.log_count; n < s.log_next; ++n) s.logged[n % SoundSystem::kLogged].settled = true;
  FlushLog(s);
  std::fflush(s.log);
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
  for (const char* file : kGameSounds) LoadedWave(g, file);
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
