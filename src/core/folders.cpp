#include "core/folders.h"

#include <filesystem>

#include "core/window_settings.h"
#include "platform/files/files.h"

namespace kv {

namespace {

bool HoldsGame(const std::string& dir) { return !dir.empty() && IsFolder(dir + "/cg"); }

std::string ChooseGameFolder(const CommandLine& options, const Surroundings& around) {
  if (!options.data_dir.empty()) return options.data_dir;
  for (const std::string& dir : {around.program_dir, around.program_dir + "/../share/games/kv",
                                 around.installed_game_dir}) {
    if (HoldsGame(dir)) return std::filesystem::path(dir).lexically_normal().string();
  }
  return around.program_dir;  // the missing pictures are then reported by name
}

// $XDG_..._HOME/kv when that is an absolute path, else ~/<fallback>/kv;
// empty when neither is known.
std::string ChosenXdgFolder(const std::string& xdg_home, const std::string& home, const char* fallback) {
  if (!xdg_home.empty() && xdg_home[0] == '/') return xdg_home + "/kv";
  if (!home.empty()) return home + fallback + "/kv";
  return "";
}

bool IsPortable(const std::string& game_dir) {
  return FileExists(game_dir + "/portable") && IsWritableFolder(game_dir) &&
         IsWritableFolder(game_dir + "/dat");
}

}  // namespace

bool ChooseFolders(const CommandLine& options, const Surroundings& around, GamePaths* out,
                   std::string* error) {
  out->game_dir = ChooseGameFolder(options, around);
  out->save_dir.clear();
  out->settings_dir.clear();
  if (!options.save_dir.empty()) {
    out->save_dir = options.save_dir;
  } else if (IsPortable(out->game_dir)) {
    // The save stays inside the game folder, where it has always been.
  } else {
    // The player's own folders: saves are data, the window's settings are
    // configuration. Only absolute XDG paths count.
    out->save_dir = ChosenXdgFolder(around.xdg_data_home, around.home, "/.local/share");
    out->settings_dir = ChosenXdgFolder(around.xdg_config_home, around.home, "/.config");
    if (out->save_dir.empty()) {
      *error = "cannot tell where to keep the save: neither XDG_DATA_HOME nor HOME is set "
               "(use --save-dir DIR)";
      return false;
    }
  }
  return true;
}

bool MoveOldSettings(const GamePaths& paths, std::string* error) {
  const std::string old_file = paths.SaveFolder() + "/settings.txt";
  if (paths.settings_dir.empty() || !FileExists(old_file) || FileExists(paths.SettingsFile())) return true;
  std::string text;
  if (!ReadWholeFile(old_file, kMaxSettingsBytes, &text, error)) return false;
  if (!MakeDirectories(paths.settings_dir)) {
    *error = "cannot create " + paths.settings_dir;
    return false;
  }
  if (!WriteFileAtomically(paths.SettingsFile(), text, error)) return false;
  std::error_code ignored;  // a copy that stays behind is never read again
  std::filesystem::remove(old_file, ignored);
  return true;
}

std::string DescribeFolders(const GamePaths& paths) {
  return "game folder: " + paths.game_dir + "\n" + "save folder: " + paths.SaveFolder() +
         (paths.save_dir.empty() ? " (portable)\n" : "\n") + "settings file: " + paths.SettingsFile() + "\n";
}

}  // namespace kv
