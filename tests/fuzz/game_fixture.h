#pragma once
// One headless game for a whole fuzz run, over a scratch folder of its own.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/game.h"
#include "core/main_window.h"
#include "platform/host/hosts.h"
#include "sound/sound.h"

namespace kv::fuzz {

struct ScratchFolder {
  ScratchFolder() : path((std::filesystem::temp_directory_path() / "kv-fuzz-XXXXXX").string()) {
    if (!mkdtemp(path.data())) std::abort();
    std::filesystem::create_directories(path + "/dat");
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

inline Game& FuzzGame() {
  static ScratchFolder folder;
  static Form form;
  static HeadlessHost host(form);
  static SoundSystem sound;  // after the host: its mixer plays on the host's device
  static const std::unique_ptr<Game> game = MakeGame(form, sound, GamePaths{folder.path, folder.path});
  return *game;
}

}  // namespace kv::fuzz
