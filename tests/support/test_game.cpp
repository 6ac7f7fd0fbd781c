/*
 * Builds a game for tests on a headless host, with its save folder in a fresh temporary directory
 * that the destructor deletes.
 */
#include "support/test_game.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/main_window.h"

namespace kv::test {

std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kv-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so the buffer must be writable; on failure an empty
  // string is returned.
  char* made = mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

std::string GameDir() { return KV_GAME_DIR; }

TestGame::TestGame(bool start, std::uint32_t seed) : save_dir_(MakeTempDir()) {
  form_.SetHost(&host_);
  game_ = MakeGame(form_, sound_, GamePaths{GameDir(), save_dir_});
  // Seeded before the handlers are bound and start-up runs, so start-up draws from this seed.
  game_->rng.Seed(seed);
  game_->seeded = true;
  BindHandlers(*game_);
  if (start) {
    std::string error;
    EXPECT_TRUE(FormCreate(*game_, &error)) << error;
  }
}

TestGame::~TestGame() {
  std::error_code ignored;
  // The error_code overload means a failed removal never throws from the destructor.
  std::filesystem::remove_all(save_dir_, ignored);
}

}  // namespace kv::test
