#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/folders.h"
#include "platform/files/files.h"
#include "support/test_game.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::string text;
  ReadWholeFile(path, 1u << 20, &text, nullptr);
  return text;
}

// A tree of candidate folders: an unpacked game beside its program, an
// installed layout (bin/ and share/games/kv/) and a game folder of its own.
class ChooseFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::MakeTempDir();
    for (const char* dir : {"/unpacked/cg", "/unpacked/dat", "/usr/bin", "/usr/share/games/kv/cg",
                            "/usr/share/games/kv/dat", "/fixed/cg", "/empty"}) {
      fs::create_directories(root_ + dir);
    }
  }
  void TearDown() override {
    fs::permissions(root_ + "/unpacked", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }
  void MarkPortable(const std::string& dir) { std::ofstream(root_ + dir + "/portable"); }
  Surroundings Around(const std::string& program_dir) const {
    return {root_ + program_dir, root_ + "/fixed", "/xdg", "/xdgconf", "/home/p"};
  }
  std::string root_;
};

TEST_F(ChooseFoldersTest, GameFolderIsTheFirstThatHoldsTheGame) {
  const struct {
    std::string data_option, program_dir, chosen;
  } cases[] = {
      {"", "/unpacked", "/unpacked"},
      {"", "/usr/bin", "/usr/share/games/kv"},
      {"", "/empty", "/fixed"},
      {"/somewhere", "/unpacked", "/somewhere"},
  };
  for (const auto& c : cases) {
    CommandLine options;
    if (!c.data_option.empty()) options.data_dir = root_ + c.data_option;
    GamePaths paths;
    std::string error;
    ASSERT_TRUE(ChooseFolders(options, Around(c.program_dir), &paths, &error)) << error;
    EXPECT_EQ(paths.game_dir, root_ + c.chosen) << c.program_dir;
  }
}

// The settings file goes with the saves, except that saves in the player's
// data folder leave it to the player's configuration folder.
TEST_F(ChooseFoldersTest, SaveFolderFollowsOptionPortableMarkThenPlayersDataFolder) {
  MarkPortable("/unpacked");
  const struct {
    std::string save_option, program_dir, xdg, xdg_config, home, save_folder, settings_file;
  } cases[] = {
      {"/mine", "/unpacked", "/xdg", "/xc", "/home/p", "/mine", "/mine/settings.txt"},
      {"", "/unpacked", "/xdg", "/xc", "/home/p", root_ + "/unpacked/dat", root_ + "/unpacked/dat/settings.txt"},
      {"", "/usr/bin", "/xdg", "/xc", "/home/p", "/xdg/kv", "/xc/kv/settings.txt"},
      {"", "/usr/bin", "", "", "/home/p", "/home/p/.local/share/kv", "/home/p/.config/kv/settings.txt"},
      // Relative XDG folders are not valid and are ignored.
      {"", "/usr/bin", "rel", "rel", "/home/p", "/home/p/.local/share/kv", "/home/p/.config/kv/settings.txt"},
      // No home and no configuration folder: the settings stay with the saves.
      {"", "/usr/bin", "/xdg", "", "", "/xdg/kv", "/xdg/kv/settings.txt"},
  };
  for (const auto& c : cases) {
    CommandLine options;
    options.save_dir = c.save_option;
    Surroundings around = Around(c.program_dir);
    around.xdg_data_home = c.xdg;
    around.xdg_config_home = c.xdg_config;
    around.home = c.home;
    GamePaths paths;
    std::string error;
    ASSERT_TRUE(ChooseFolders(options, around, &paths, &error)) << error;
    EXPECT_EQ(paths.SaveFolder(), c.save_folder) << c.program_dir << " " << c.xdg;
    EXPECT_EQ(paths.SettingsFile(), c.settings_file) << c.program_dir << " " << c.xdg;
  }
  Surroundings nowhere = Around("/usr/bin");
  nowhere.xdg_data_home = nowhere.home = "";
  GamePaths paths;
  std::string error;
  EXPECT_FALSE(ChooseFolders(CommandLine{}, nowhere, &paths, &error));
  EXPECT_NE(error.find("--save-dir"), std::string::npos);
}

TEST_F(ChooseFoldersTest, ReadOnlyPortableGameSavesInThePlayersDataFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  MarkPortable("/unpacked");
  fs::permissions(root_ + "/unpacked", fs::perms::owner_write | fs::perms::group_write |
                                           fs::perms::others_write,
                  fs::perm_options::remove);
  GamePaths paths;
  std::string error;
  ASSERT_TRUE(ChooseFolders(CommandLine{}, Around("/unpacked"), &paths, &error));
  EXPECT_EQ(paths.SaveFolder(), "/xdg/kv");
}

// An earlier version kept the settings beside the saves: they are read once
// and moved; settings already in the configuration folder win.
TEST_F(ChooseFoldersTest, OldSettingsBesideTheSavesMoveToTheConfigurationFolderOnce) {
  GamePaths paths;
  paths.game_dir = root_ + "/fixed";
  paths.save_dir = root_ + "/saves";
  paths.settings_dir = root_ + "/config/kv";
  fs::create_directories(paths.save_dir);
  const std::string old_file = paths.save_dir + "/settings.txt";
  std::ofstream(old_file) << "scale=2\nfullscreen=1\n";
  std::string error;
  ASSERT_TRUE(MoveOldSettings(paths, &error)) << error;
  EXPECT_FALSE(fs::exists(old_file));
  EXPECT_EQ(Contents(paths.SettingsFile()), "scale=2\nfullscreen=1\n");

  std::ofstream(old_file) << "scale=3\n";
  ASSERT_TRUE(MoveOldSettings(paths, &error)) << error;
  EXPECT_EQ(Contents(paths.SettingsFile()), "scale=2\nfullscreen=1\n");

  // Settings meant to stay beside the saves are left where they are.
  paths.settings_dir.clear();
  ASSERT_TRUE(MoveOldSettings(paths, &error)) << error;
  EXPECT_TRUE(fs::exists(old_file));
}

}  // namespace
}  // namespace kv
