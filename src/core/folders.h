#pragma once
#include <string>

#include "base/game.h"
#include "core/command_line.h"

namespace kv {

// What the program sees around itself when it decides where its files live.
struct Surroundings {
  std::string program_dir;         // the folder of kv
  std::string installed_game_dir;  // where an installed game keeps cg/ and dat/
  std::string xdg_data_home;       // $XDG_DATA_HOME, may be empty
  std::string xdg_config_home;     // $XDG_CONFIG_HOME, may be empty
  std::string home;                // $HOME, may be empty
};

// Picks the game folder (--data; else beside kv; else ../share/games/kv
// beside kv; else the installed folder) and the save folder (--save-dir;
// else the game folder when it is writable and holds a file named
// "portable"; else the player's data folder). The settings file goes to the
// player's configuration folder when the save goes to the data folder, and
// beside the save otherwise. False with *error when no save folder can be
// named. Creates nothing.
bool ChooseFolders(const CommandLine& options, const Surroundings& around, GamePaths* out,
                   std::string* error);

// A settings file that an earlier version kept beside the saves is read once
// and moved to the configuration folder, unless one is there already. False
// with *error when it could not be moved (it then stays where it was).
bool MoveOldSettings(const GamePaths& paths, std::string* error);

// Lines naming the game folder, the save folder and the settings file, for
// --where and --help.
std::string DescribeFolders(const GamePaths& paths);

}  // namespace kv
