#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "run_kv.h"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

// A game folder whose pictures are the build's own and whose dat/ is a copy
// the test may spoil, and a save folder beside it.
class SaveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir();
    fs::create_directories(game() + "/dat");
    fs::create_directory_symlink(std::string(KV_GAME_DIR) + "/cg", game() + "/cg");
    fs::copy(std::string(KV_GAME_DIR) + "/dat", game() + "/dat", fs::copy_options::recursive);
    fs::create_directories(save());
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string game() const { return dir_ + "/game"; }
  std::string save() const { return dir_ + "/save"; }
  std::string Args(const std::string& more = "") const {
    return "--headless --ticks 3 --data " + game() + " --save-dir " + save() + " " + more;
  }
  std::set<std::string> SaveFolderFiles() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(save())) names.insert(entry.path().filename());
    return names;
  }
  std::string dir_;
};

TEST_F(SaveFolder, MissingOrShortNameListStopsTheGameAndTouchesNoSave) {
  ASSERT_EQ(RunKv(Args()).status, 0);
  const std::string saved = Slurp(save() + "/my.dat");
  const std::set<std::string> files = SaveFolderFiles();
  const struct {
    const char* names;  // nullptr: no name.dat at all
    const char* says;
  } cases[] = {{nullptr, "name.dat"}, {"\x83\x41\r\n\x83\x43\r\n", "name.dat line 3"}};
  for (const auto& c : cases) {
    fs::remove(game() + "/dat/name.dat");
    if (c.names) WriteText(game() + "/dat/name.dat", c.names);
    const RunResult r = RunKv(Args());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(save() + "/my.dat"), saved);
    EXPECT_EQ(SaveFolderFiles(), files);
  }
}

TEST_F(SaveFolder, SecondCopyOnTheSameSaveFolderStopsWithoutTouchingIt) {
  ASSERT_EQ(RunKv(Args()).status, 0);
  const std::string saved = Slurp(save() + "/my.dat");
  const std::set<std::string> files = SaveFolderFiles();
  // This test plays the first copy: it holds the lock as a running game does.
  const int held = open((save() + "/kv.lock").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const RunResult second = RunKv(Args());
  EXPECT_EQ(second.status, 2);
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find(save()), std::string::npos) << second.err;
  EXPECT_EQ(Slurp(save() + "/my.dat"), saved);
  EXPECT_EQ(SaveFolderFiles(), files);
  // The lock file of a game that is gone blocks nothing.
  close(held);
  EXPECT_EQ(RunKv(Args()).status, 0);
}

TEST_F(SaveFolder, FileSizeLimitMakesAFailedSaveWithStatus1) {
  ASSERT_EQ(RunKv(Args()).status, 0);
  const std::string saved = Slurp(save() + "/my.dat");
  const RunResult r = RunKv(Args(), "", "ulimit -f 2");  // 1 KB: less than a save
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("セーブできませんでした"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(save() + "/my.dat"), saved);
  for (const std::string& name : SaveFolderFiles()) {
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
  }
}

TEST_F(SaveFolder, StartUpRemovesOnlyTheTempFilesOfEarlierSaves) {
  const char* leftovers[] = {"my.dat.tmp-a1B2c3", "きろく.txt.tmp-XyZ789"};
  const char* others[] = {"my.dat.tmp-notes.txt", "my.dat.tmp-a1B2", "other.dat.tmp-a1B2c3",
                          "my.dat.broken"};
  for (const char* name : leftovers) WriteText(save() + "/" + name, "half a save");
  for (const char* name : others) WriteText(save() + "/" + name, "the player's");
  WriteText(dir_ + "/my.dat.tmp-a1B2c3", "outside the save folder");
  ASSERT_EQ(RunKv(Args()).status, 0);
  for (const char* name : leftovers) EXPECT_FALSE(fs::exists(save() + "/" + name)) << name;
  for (const char* name : others) EXPECT_TRUE(fs::exists(save() + "/" + name)) << name;
  EXPECT_TRUE(fs::exists(dir_ + "/my.dat.tmp-a1B2c3"));
}

}  // namespace
}  // namespace kv::e2e
