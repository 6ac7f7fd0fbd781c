#include "platform/audio/music_synth.h"

#include <fluidsynth.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "platform/files/files.h"
#include "platform/audio/soundfont_file.h"
#include "platform/audio/volume.h"

namespace kv {

namespace {

constexpr const char* kSystemSoundfonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                             "/usr/share/sounds/sf2/TimGM6mb.sf2"};

constexpr std::size_t kMaxMidiBytes = 16u << 20;

std::uint32_t Be32(const std::string& b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}

}  // namespace

bool WholeMidiFile(const std::string& b) {
  if (b.size() < 14 || b.compare(0, 4, "MThd") != 0 || Be32(b, 4) < 6) return false;
  const int tracks = std::uint8_t(b[10]) << 8 | std::uint8_t(b[11]);
  if (tracks == 0) return false;
  std::size_t at = 8 + Be32(b, 4);
  for (int t = 0; t < tracks; ++t) {
    if (at + 8 > b.size() || b.compare(at, 4, "MTrk") != 0) return false;
    const std::size_t length = Be32(b, at + 4);
    if (length == 0 || length > b.size() - at - 8) return false;
    at += 8 + length;
  }
  return true;
}

namespace {

// The synthesiser's complaints are the game's to tell: its errors and
// warnings reach standard error as the game's other notes do, its chatter
// nothing. The instrument library it tries a broken soundfont with logs
// through GLib, routed the same way.
void LibraryNote(int, const char* message, void*) { std::fprintf(stderr, "kv: music: %s\n", message); }

void GlibNote(const gchar*, GLogLevelFlags level, const gchar* message, gpointer) {
  if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) LibraryNote(0, message, nullptr);
}

void RouteLibraryMessages() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN}) fluid_set_log_function(level, LibraryNote, nullptr);
    for (int level : {FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    g_log_set_default_handler(GlibNote, nullptr);
  });
}

// Why the music of `path` cannot be played, or "" when it can.
std::string MidiRefusal(const std::string& path, std::string* bytes) {
  std::string error;
  if (!ReadWholeFile(path, kMaxMidiBytes, bytes, &error)) return error;
  if (!WholeMidiFile(*bytes)) return path + " is not a whole Standard MIDI File";
  return "";
}

}  // namespace

struct MusicSynth::Impl {
  std::mutex lock;
  std::string soundfont;
  bool device_set = false;
  // Loads the soundfont from the moment the device is set, so the first
  // music never waits for it inside a tick. Joined on the game thread only.
  std::thread loader;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  int volume = kFullVolume;  // under the lock

  // Makes the synthesiser with `font`; settings and synth stay null when the
  // soundfont cannot be had.
  static void MakeSynth(const std::string& font, fluid_settings_t** settings_out,
                        fluid_synth_t** synth_out) {
    if (font.empty()) {
      Tell("no General MIDI soundfont found (install timgm6mb-soundfont or pass --soundfont): no music");
      return;
    }
    std::string why;
    if (!CheckSoundfontFile(font, &why)) {
      Tell("cannot use the soundfont: " + why + " (no music)");
      return;
    }
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return;
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (synth && fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
      Tell("the synthesiser could not load the soundfont " + font + " (no music)");
      delete_fluid_synth(synth);
      synth = nullptr;
    }
    if (!synth) {
      delete_fluid_settings(settings);
      return;
    }
    *settings_out = settings;
    *synth_out = synth;
  }

  // Refusals are told once a file, however often the game asks again.
  static void Tell(const std::string& note) { std::fprintf(stderr, "kv: %s\n", note.c_str()); }
  void TellOnce(const std::string& file, const std::string& note) {
    if (told.insert(file).second) Tell(note);
  }
  std::set<std::string> told;

  // The soundfont chosen by --soundfont, else the system's.
  std::string Soundfont() const {
    if (!soundfont.empty()) return soundfont;
    for (const char* candidate : kSystemSoundfonts) {
      if (FileExists(candidate)) return candidate;
    }
    return {};
  }

  void DropPlayer() {
    if (!player) return;
    fluid_player_stop(player);
    delete_fluid_player(player);
    player = nullptr;
    fluid_synth_all_sounds_off(synth, -1);
  }

  // The synthesiser, made on the loader thread; the lock is held only to
  // hand it over, so the effects play on meanwhile.
  void Load(const std::string& font) {
    fluid_settings_t* made_settings = nullptr;
    fluid_synth_t* made_synth = nullptr;
    MakeSynth(font, &made_settings, &made_synth);
    std::lock_guard<std::mutex> hold(lock);
    settings = made_settings;
    synth = made_synth;
  }

  void WaitForLoader() {
    if (loader.joinable()) loader.join();
  }

  void Release() {
    DropPlayer();
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
    synth = nullptr;
    settings = nullptr;
    device_set = false;
  }
};

MusicSynth::MusicSynth() : impl_(std::make_unique<Impl>()) { RouteLibraryMessages(); }

void MusicSynth::SetSoundfont(std::string path) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->soundfont = std::move(path);
}

MusicSynth::~MusicSynth() {
  impl_->WaitForLoader();
  impl_->Release();
}

void MusicSynth::SetDevice() {
  Impl& m = *impl_;
  std::string font;
  {
    std::lock_guard<std::mutex> hold(m.lock);
    if (m.device_set) return;
    m.device_set = true;
    font = m.Soundfont();
  }
  if (!font.empty()) m.loader = std::thread([&m, font] { m.Load(font); });
}

void MusicSynth::WaitUntilLoaded() { impl_->WaitForLoader(); }

bool MusicSynth::LoadFile(const std::string& path) {
  Impl& m = *impl_;
  // The player takes any name and fails later: only real MIDI files go in.
  std::string bytes;
  const std::string refusal = MidiRefusal(path, &bytes);
  // Set at start-up, the soundfont has long been loaded by the first music.
  m.WaitForLoader();
  std::lock_guard<std::mutex> hold(m.lock);
  m.DropPlayer();
  if (!m.device_set) return false;
  if (!refusal.empty()) {
    if (FileExists(path)) m.TellOnce(path, "no music: " + refusal);
    return false;
  }
  if (!m.synth) return false;
  m.player = new_fluid_player(m.synth);
  if (m.player && fluid_player_add_mem(m.player, bytes.data(), bytes.size()) == FLUID_OK) return true;
  m.DropPlayer();
  return false;
}

void MusicSynth::Play() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  if (impl_->player) fluid_player_play(impl_->player);
}

void MusicSynth::Stop() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  if (!impl_->player) return;
  fluid_player_stop(impl_->player);
  fluid_synth_all_notes_off(impl_->synth, -1);
}

void MusicSynth::Free() {
  impl_->WaitForLoader();
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->Release();
}

bool MusicSynth::Playing() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->player && fluid_player_get_status(impl_->player) == FLUID_PLAYER_PLAYING;
}

bool MusicSynth::Started() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->synth != nullptr;
}

void MusicSynth::SetVolume(int volume) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->volume = volume;
}

void MusicSynth::RenderAdd(std::int16_t* out, int frames) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  // Before the first music there is nothing to hear.
  if (!impl_->player) return;
  constexpr int kChunk = 512;
  std::int16_t music[kChunk * 2];
  while (frames > 0) {
    const int n = std::min(frames, kChunk);
    fluid_synth_write_s16(impl_->synth, n, music, 0, 2, music, 1, 2);
    ScaleByVolume(music, 2 * n, impl_->volume);
    for (int i = 0; i < 2 * n; ++i) {
      out[i] = std::int16_t(std::clamp(out[i] + music[i], -32768, 32767));
    }
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace kv
