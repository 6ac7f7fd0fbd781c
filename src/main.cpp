// K.V. — program entry: options, the host (window or headless), the game.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/game.h"
#include "core/autoplay.h"
#include "core/command_line.h"
#include "core/folders.h"
#include "core/gamepad.h"
#include "core/main_window.h"
#include "core/state_dump.h"
#include "core/window_settings.h"
#include "platform/files/files.h"
#include "platform/host/hosts.h"
#include "platform/host/stop_signals.h"
#include "sound/sound.h"

namespace {

constexpr int kDefaultHeadlessTicks = 1200;
// A script of a day's play at a few events per tick stays far below this.
constexpr std::size_t kMaxScriptBytes = 256u << 20;

// A fault in the options: whoever typed them reads standard error.
int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "kv: %s\n", message.c_str());
  return status;
}

// A fault of the game or its folders: a player who started it from the
// desktop menu has no terminal, so a game meant for a window also says it
// in a message box, and exits once that is closed.
int FailToStart(const kv::CommandLine& options, int status, const std::string& message) {
  Fail(status, message);
  if (!options.headless) kv::ShowErrorBox(message);
  return status;
}

bool WriteDump(const kv::Game& game, int ticks, const std::string& path) {
  std::string error;
  return kv::WriteFileAtomically(path, kv::DumpState(game, ticks), &error);
}

// One running game per save folder: a second one would write its save over
// the first one's when it closes. A folder where the lock file cannot even be
// made cannot take a save either; saving reports that itself.
bool HoldSaveFolder(const kv::GamePaths& paths, kv::FileLock* lock, std::string* error) {
  if (lock->Take(paths.LockFile(), nullptr) == kv::FileLock::Result::kHeldElsewhere) {
    *error = "the game is already running with the save folder " + paths.SaveFolder();
    return false;
  }
  // Held by this game alone, the folder's temporary files are leftovers of
  // saves that a crash cut short.
  kv::RemoveLeftoverTemps(paths.SaveFile());
  kv::RemoveLeftoverTemps(paths.RecordFile());
  kv::RemoveLeftoverTemps(paths.SettingsFile());
  return true;
}

// Frames listed after the last tick would never be saved: say so at once.
void WarnOfShotsAfter(const std::vector<int>& shot_ticks, int last_tick) {
  if (last_tick <= 0) return;
  for (int t : shot_ticks) {
    if (t > last_tick) {
      std::fprintf(stderr, "kv: warning: --shot-at %d comes after the last tick (%d); no frame is saved for it\n",
                   t, last_tick);
    }
  }
}

// The script, the last tick and the frames to save, the same in a window
// and headless.
template <typename HostT>
void Direct(HostT& host, const kv::CommandLine& options, int last_tick, std::vector<kv::InputEvent> script) {
  host.SetTickLimit(last_tick);
  host.SetScript(std::move(script));
  if (!options.shot_ticks.empty()) host.SetShots(options.shot_ticks, options.shot_dir);
  if (!options.tick_stats_path.empty()) host.SetTickStats(options.tick_stats_path);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The player's language: --lang, else lang= of the settings file (read once
// at start-up), else the locale. English reads its catalogue; a broken one is
// named and the game goes on in the original texts.
void UseLanguage(kv::Game& game, const kv::CommandLine& options, const kv::WindowSettings& settings) {
  const kv::Language language =
      kv::ChooseLanguage(options.lang, settings.lang, Environment("LC_ALL"), Environment("LC_MESSAGES"),
                         Environment("LANG"));
  game.shown.SetLanguage(language);
  if (language != kv::Language::kEnglish) return;
  std::string error;
  if (!kv::LoadCatalogue(game.shown, game.paths.Data(kv::kEnglishCatalogue), &error)) {
    std::fprintf(stderr, "kv: the English texts could not be read, the originals are shown: %s\n",
                 error.c_str());
  }
}

// Runs the game on a host until the window closes; returns the exit status.
template <typename HostT>
int RunGame(HostT& host, kv::Form& form, const kv::CommandLine& options,
            const kv::GamePaths& paths, const kv::WindowSettings& settings) {
  kv::SoundSystem sound;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> sound_log(nullptr, &std::fclose);
  if (!options.sound_log_path.empty()) {
    sound_log.reset(std::fopen(options.sound_log_path.c_str(), "w"));
    if (!sound_log) return Fail(2, "cannot write " + options.sound_log_path);
    sound.log = sound_log.get();
  }
  auto game = kv::MakeGame(form, sound, paths);
  if (options.seed_given) {
    game->rng.Seed(options.seed);
    game->seeded = true;
  }
  game->sound.muted = options.mute;
  kv::BindHandlers(*game);
  UseLanguage(*game, options, settings);
  // Nothing is shown or saved: the game plays the same without its pixels.
  if (options.headless && options.shot_ticks.empty()) kv::SkipDrawing(*game);
  std::string error;
  if (!kv::FormCreate(*game, &error)) {
    host.ReportError("cannot start: " + error);
    return 1;
  }
  const auto deliver = [&host](const kv::InputEvent& e) { host.Deliver(e); };
  kv::Gamepad pad(*game, deliver);
  host.SetPadHandler([&pad](const kv::InputEvent& e) { pad.Take(e); });
  std::unique_ptr<kv::Autoplay> player;
  if (options.autoplay >= 0) player = std::make_unique<kv::Autoplay>(*game, options.autoplay, deliver);
  host.SetBeforeTick([&player, &pad](int tick) {
    pad.BeforeTick();
    if (player) player->BeforeTick(tick);
  });
  int status = host.Run();
  host.SetPadHandler(nullptr);
  host.SetBeforeTick(nullptr);
  kv::FinishSoundLog(*game);
  if (sound_log && std::ferror(sound_log.get())) status = Fail(1, "cannot write " + options.sound_log_path);
  if (!game->close_save_error.empty()) {
    // The headless host has printed the message already.
    if (!host.Headless()) host.ReportError("the game was not saved: " + game->close_save_error);
    status = 1;
  }
  // The dump shows the sound as the run left it, before shutdown releases it.
  if (!options.dump_state_path.empty()) {
    if (!WriteDump(*game, host.TicksRun(), options.dump_state_path)) {
      status = Fail(1, "cannot write " + options.dump_state_path);
    }
  }
  kv::FormDestroy(*game);
  return status;
}

// Keeps the window's scale, fullscreen state and volume for the next start;
// losing them only costs the player a resize, so a failure is just reported.
void RememberWindow(const kv::SdlHost& host, const kv::WindowSettings& before, const kv::GamePaths& paths) {
  kv::WindowSettings now = before;  // keeps the keys the window does not change (lang=)
  now.scale = host.WindowedScale();
  now.fullscreen = host.Fullscreen();
  now.volume = host.Volume();
  if (now == before) return;
  std::string error = "cannot create " + paths.SettingsFolder();
  if (kv::MakeDirectories(paths.SettingsFolder()) && kv::SaveWindowSettings(paths.SettingsFile(), now, &error))
    return;
  std::fprintf(stderr, "kv: the window settings were not kept: %s\n", error.c_str());
}

kv::Surroundings LookAround() {
  return {kv::ProgramDirectory(), KV_INSTALLED_GAME_DIR, Environment("XDG_DATA_HOME"),
          Environment("XDG_CONFIG_HOME"), Environment("HOME")};
}

}  // namespace

int main(int argc, char** argv) {
  kv::CommandLine options;
  std::string error;
  if (!kv::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    return Fail(2, error);
  }
  if (options.version) {
    std::puts("kv " KV_VERSION);
    return 0;
  }
  kv::GamePaths paths;
  const bool folders_known = kv::ChooseFolders(options, LookAround(), &paths, &error);
  if (options.help) {
    std::fputs(kv::UsageText().c_str(), stdout);
    std::fputs(folders_known ? ("In use now:\n" + kv::DescribeFolders(paths)).c_str()
                             : ("kv: " + error + "\n").c_str(),
               stdout);
    return 0;
  }
  if (!folders_known) return Fail(2, error);
  if (options.where) {
    std::fputs(kv::DescribeFolders(paths).c_str(), stdout);
    return 0;
  }
  if (!kv::MakeDirectories(paths.SaveFolder())) {
    return FailToStart(options, 2, "cannot create the save folder " + paths.SaveFolder());
  }
  kv::FileLock save_folder_lock;
  if (!HoldSaveFolder(paths, &save_folder_lock, &error)) return FailToStart(options, 2, error);
  // Past a file-size limit a write fails with an error, which the save
  // reports, instead of the signal killing the game mid-save.
  std::signal(SIGXFSZ, SIG_IGN);
  kv::CatchStopSignals();
  std::vector<kv::InputEvent> script;
  if (!options.script_path.empty()) {
    std::string text;
    if (!kv::ReadWholeFile(options.script_path, kMaxScriptBytes, &text, &error)) return Fail(2, error);
    if (!kv::ParseInputScript(text, &script, &error)) {
      return Fail(2, "script " + options.script_path + ": " + error);
    }
  }

  if (!kv::FileExists(paths.Picture("00.bmp"))) {
    return FailToStart(options, 1, "no game folder at " + paths.game_dir + " (cg/00.bmp is missing)");
  }
  const int last_tick = options.ticks > 0 ? options.ticks : options.headless ? kDefaultHeadlessTicks : 0;
  WarnOfShotsAfter(options.shot_ticks, last_tick);
  if (!options.shot_ticks.empty() && !kv::MakeDirectories(options.shot_dir)) {
    return Fail(2, "cannot create the shot folder " + options.shot_dir);
  }

  if (!kv::MoveOldSettings(paths, &error)) {
    std::fprintf(stderr, "kv: the settings beside the save were not moved: %s\n", error.c_str());
  }
  std::string refused;
  const kv::WindowSettings remembered = kv::LoadWindowSettings(paths.SettingsFile(), &refused);
  if (!refused.empty()) std::fprintf(stderr, "kv: %s\n", refused.c_str());
  const int volume = options.volume >= 0 ? options.volume : remembered.volume;
  kv::Form form;
  if (options.headless) {
    kv::HeadlessHost host(form);
    if (!options.record_path.empty() && !host.RecordTo(options.record_path, &error)) return Fail(2, error);
    if (!host.SetAudio(options.mute, options.soundfont, options.audio_out_path, &error)) {
      return Fail(2, error);
    }
    host.SetVolumes(volume, remembered.music_volume);
    Direct(host, options, last_tick, std::move(script));
    return RunGame(host, form, options, paths, remembered);
  }
  kv::WindowOptions window;
  window.scale = options.scale > 0 ? options.scale : remembered.scale;
  window.scale_given = options.scale > 0;
  window.fullscreen = remembered.fullscreen;
  window.record_path = options.record_path;
  window.icon_path = paths.game_dir + "/icons/64.png";
  window.app_id = KV_APP_ID;
  window.mute = options.mute;
  window.soundfont = options.soundfont;
  window.volume = volume;
  window.music_volume = remembered.music_volume;
  window.pause_on_focus_loss = remembered.pause_on_focus_loss;
  kv::SdlHost host(form, window);
  if (!host.Open(&error)) return FailToStart(options, 2, error);
  Direct(host, options, last_tick, std::move(script));
  const int status = RunGame(host, form, options, paths, remembered);
  RememberWindow(host, remembered, paths);
  return status;
}
