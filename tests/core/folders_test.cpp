#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/folders.h"
#include "support/test_game.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// A tree of candidate folders: an unpacked game beside its program, an
// installed layout (bin/ and share/kv/) and a game folder of its own.
class ChooseFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::MakeTempDir();
    for (const char* dir : {"/unpacked/cg", "/unpacked/dat", "/usr/bin", "/usr/share/kv/cg",
                            "/usr/share/kv/dat", "/fixed/cg", "/empty"}) {
      fs::create_directories(root_ + dir);
    }
  }
  void TearDown() override {
    fs::permissions(root_ + "/unpacked", fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }
  void MarkPortable(const std::string& dir) { std::ofstream(root_ + dir + "/portable"); }
  Surroundings Around(const std::string& program_dir) const {
    return {root_ + program_dir, root_ + "/fixed", "/xdg", "/home/p"};
  }
  std::string root_;
};

TEST_F(ChooseFoldersTest, GameFolderIsTheFirstThatHoldsTheGame) {
  const struct {
    std::string data_option, program_dir, chosen;
  } cases[] = {
      {"", "/unpacked", "/unpacked"},
      {"", "/usr/bin", "/usr/share/kv"},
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

TEST_F(ChooseFoldersTest, SaveFolderFollowsOptionPortableMarkThenPlayersDataFolder) {
  MarkPortable("/unpacked");
  const struct {
    std::string save_option, program_dir, xdg, home, save_folder;
  } cases[] = {
      {"/mine", "/unpacked", "/xdg", "/home/p", "/mine"},
      {"", "/unpacked", "/xdg", "/home/p", root_ + "/unpacked/dat"},
      {"", "/usr/bin", "/xdg", "/home/p", "/xdg/kv"},
      {"", "/usr/bin", "", "/home/p", "/home/p/.local/share/kv"},
      // A relative XDG_DATA_HOME is not valid and is ignored.
      {"", "/usr/bin", "rel", "/home/p", "/home/p/.local/share/kv"},
  };
  for (const auto& c : cases) {
    CommandLine options;
    options.save_dir = c.save_option;
    Surroundings around = Around(c.program_dir);
    around.xdg_data_home = c.xdg;
    around.home = c.home;
    GamePaths paths;
    std::string error;
    ASSERT_TRUE(ChooseFolders(options, around, &paths, &error)) << error;
    EXPECT_EQ(paths.SaveFolder(), c.save_folder) << c.program_dir << " " << c.xdg;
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

}  // namespace
}  // namespace kv
