/*
 * Builds a game's file locations from GamePaths and constructs Game, which keeps references to the
 * caller's form and sound system. An empty save_dir sends my.dat, the lock and, by default, the
 * settings to game_dir/dat.
 */
#include "base/game.h"

namespace kv {

std::string GamePaths::SaveFolder() const { return save_dir.empty() ? game_dir + "/dat" : save_dir; }

std::string GamePaths::SaveFile() const { return SaveFolder() + "/my.dat"; }

std::string GamePaths::LockFile() const { return SaveFolder() + "/kv.lock"; }
std::string GamePaths::SettingsFolder() const { return settings_dir.empty() ? SaveFolder() : settings_dir; }

std::string GamePaths::SettingsFile() const { return SettingsFolder() + "/settings.txt"; }

// This bypasses SaveFolder: with save_dir empty and game_dir "g", the result is "g/きろく.txt", not
// "g/dat/きろく.txt".
std::string GamePaths::RecordFile() const {
  return (save_dir.empty() ? game_dir : save_dir) + "/きろく.txt";
}

std::string GamePaths::Picture(const std::string& name) const { return game_dir + "/cg/" + name; }

std::string GamePaths::Data(const std::string& name) const { return game_dir + "/dat/" + name; }

Game::Game(Form& form_in, SoundSystem& sound_in, GamePaths paths_in)
    : form(form_in), paths(std::move(paths_in)), sound(sound_in) {}

void ResetMissionFlags(Game& g) {
  g.my.RetryFlag = 0;
  g.my.Mission = 0;
  g.InMission = false;
}

}  // namespace kv
