#include "core/folders.h"

#include <filesystem>

#include "platform/files.h"

namespace kv {

namespace {

bool HoldsGame(const std::string& dir) { return !dir.empty() && IsFolder(dir + "/cg"); }

std::string ChooseGameFolder(const CommandLine& options, const Surroundings& around) {
  if (!options.data_dir.empty()) return options.data_dir;
  for (const std::string& dir : {around.program_dir, around.program_dir + "/../share/kv",
                                 around.installed_game_dir}) {
    if (HoldsGame(dir)) return std::filesystem::path(dir).lexically_normal().string();
  }
  return around.program_dir;  // the missing pictures are then reported by name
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
  if (!options.save_dir.empty()) {
    out->save_dir = options.save_dir;
  } else if (IsPortable(out->game_dir)) {
    // The save stays inside the game folder, where it has always been.
  } else if (!around.xdg_data_home.empty() && around.xdg_data_home[0] == '/') {
    out->save_dir = around.xdg_data_home + "/kv";
  } else if (!around.home.empty()) {
    out->save_dir = around.home + "/.local/share/kv";
  } else {
    *error = "cannot tell where to keep the save: neither XDG_DATA_HOME nor HOME is set "
             "(use --save-dir DIR)";
    return false;
  }
  return true;
}

std::string DescribeFolders(const GamePaths& paths) {
  std::string text = "game folder: " + paths.game_dir + "\n";
  if (paths.save_dir.empty()) return text + "save folder: " + paths.SaveFolder() + " (portable)\n";
  return text + "save folder: " + paths.save_dir + "\n";
}

}  // namespace kv
