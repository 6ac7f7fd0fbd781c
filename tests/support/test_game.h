#pragma once
#include <memory>
#include <string>

#include "base/game.h"
#include "platform/host/form.h"
#include "platform/host/hosts.h"
#include "sound/sound.h"

namespace kv::test {

// A game on the headless host over the generated game folder, with its save
// in a fresh temporary folder. With `start` the window's start-up runs
// (pictures, save, tables, title screen).
class TestGame {
 public:
  explicit TestGame(bool start = true, std::uint32_t seed = 1);
  ~TestGame();

  Game& g() { return *game_; }
  Form& form() { return form_; }
  HeadlessHost& host() { return host_; }
  const std::string& save_dir() const { return save_dir_; }

 private:
  Form form_;
  HeadlessHost host_{form_};
  std::string save_dir_;
  SoundSystem sound_;  // after the host: its mixer plays on the host's device
  std::unique_ptr<Game> game_;
};

// A fresh empty temporary folder (removed by the caller if it likes).
std::string MakeTempDir();
std::string GameDir();  // the generated game folder of this build

}  // namespace kv::test
