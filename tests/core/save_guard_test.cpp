#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/input.h"
#include "core/main_window.h"
#include "core/save_guard.h"
#include "meta/save_file.h"
#include "platform/files/files.h"
#include "support/test_game.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::TestGame;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The game started again on a save folder, as a player starting it anew.
struct Restart {
  explicit Restart(const GamePaths& paths) {
    form.SetHost(&host);
    g = MakeGame(form, sound, paths);
    BindHandlers(*g);
  }
  Form form;
  HeadlessHost host{form};
  SoundSystem sound;  // after the host: its mixer plays on the host's device
  std::unique_ptr<Game> g;
};

TEST(SaveGuard, FirstRunWritesAFreshSave) {
  TestGame t;
  const std::string save = t.g().paths.SaveFile();
  ASSERT_TRUE(fs::exists(save));
  EXPECT_EQ(t.g().actors[0].hp_max, 30);
  EXPECT_EQ(t.g().my.HomeX, 19);
  EXPECT_FALSE(t.g().name_syllables[0].empty());
}

TEST(SaveGuard, UnreadableSaveIsKeptAsideNeverOverwritten) {
  TestGame first;
  const std::string dir = first.save_dir();
  const std::string save = first.g().paths.SaveFile();
  const std::string broken_bytes = "12\r\nnot a number\r\n";
  for (const char* kept : {"my.dat.broken", "my.dat.broken.2"}) {
    { std::ofstream(save, std::ios::binary) << broken_bytes; }
    Restart again(first.g().paths);
    Game* g = again.g.get();
    std::string error;
    ASSERT_TRUE(FormCreate(*g, &error)) << error;
    EXPECT_EQ(Slurp(dir + "/" + kept), broken_bytes) << kept;
    EXPECT_EQ(g->actors[0].hp_max, 30);  // a fresh record
  }
}

TEST(SaveGuard, SaveFarTooLargeIsRenamedAsideUnread) {
  TestGame first;
  const std::string dir = first.save_dir();
  const std::string save = first.g().paths.SaveFile();
  { std::ofstream(save, std::ios::binary) << "12\r\n"; }
  fs::resize_file(save, std::uintmax_t(1) << 30);  // sparse: a gigabyte that takes no disk
  const auto inode = [](const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_ino;
  };
  const auto huge = inode(save);
  Restart again(first.g().paths);
  Game* g = again.g.get();
  std::string error;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(FormCreate(*g, &error)) << error;
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find(save + " is too large"), std::string::npos) << told;
  EXPECT_NE(told.find("at most 1 MiB"), std::string::npos) << told;
  // The very file was renamed (a copy would have been a second gigabyte).
  EXPECT_EQ(fs::file_size(dir + "/my.dat.broken"), std::uintmax_t(1) << 30);
  EXPECT_EQ(inode(dir + "/my.dat.broken"), huge);
  EXPECT_LT(fs::file_size(save), 100000u);  // a fresh save in its place
  EXPECT_EQ(g->actors[0].hp_max, 30);
}

TEST(SaveGuard, LoadKeyWithAnUnreadableSaveKeepsTheMissionGoing) {
  TestGame t;
  Game& g = t.g();
  FormKeyDown(g, vk::kReturn);
  FormKeyDown(g, vk::kReturn);
  g.my.Money = 4321;
  { std::ofstream(g.paths.SaveFile(), std::ios::binary) << "1\r\n2\r\n"; }
  t.host().QueueAnswer(true);
  FormKeyDown(g, vk::kF5);
  EXPECT_EQ(g.my.Money, 4321);
  EXPECT_TRUE(g.InMission);
  EXPECT_TRUE(fs::exists(g.paths.SaveFile() + ".broken"));
}

// A my.dat that is there but cannot be read: a folder, and a file whose reading
// fails with an I/O error as a failing disk's would (this process's own
// memory at address 0). Neither can be kept aside, so neither may be written.
TEST(SaveGuard, SaveThatCanNeitherBeReadNorKeptIsNeverWritten) {
  struct Case {
    const char* what;
    void (*make)(const std::string& save);
    const char* reason;
  };
  const Case cases[] = {
      {"folder", [](const std::string& save) { fs::create_directory(save); }, "Is a directory"},
      {"I/O error", [](const std::string& save) { fs::create_symlink("/proc/self/mem", save); },
       "Input/output error"},
  };
  for (const Case& c : cases) {
    TestGame t(false);
    Game& g = t.g();
    const std::string save = g.paths.SaveFile();
    c.make(save);
    std::string error;
    ASSERT_TRUE(FormCreate(g, &error)) << error;
    EXPECT_EQ(g.actors[0].hp_max, 30) << c.what;  // plays on with a fresh record
    EXPECT_NE(g.save_held_back.find(save), std::string::npos) << g.save_held_back;
    EXPECT_NE(g.save_held_back.find(c.reason), std::string::npos) << g.save_held_back;

    for (bool answer : {true, true, false}) t.host().QueueAnswer(answer);
    FormKeyDown(g, vk::kF1);  // a wipe does not write over it either
    t.form().Close();
    EXPECT_NE(g.close_save_error.find(save), std::string::npos) << g.close_save_error;
    EXPECT_EQ(fs::is_symlink(save), std::string(c.what) != "folder") << c.what;
    EXPECT_TRUE(fs::exists(save)) << c.what;
    for (const auto& entry : fs::directory_iterator(t.save_dir())) {
      if (entry.path() != save) ADD_FAILURE() << c.what << ": wrote " << entry.path();
    }
  }
}

TEST(SaveGuard, FailedSaveAtCloseIsKeptForTheExitStatus) {
  TestGame t;
  Game& g = t.g();
  fs::remove(g.paths.SaveFile());
  fs::create_directory(g.paths.SaveFile());  // the rename over it fails
  t.form().Close();
  EXPECT_NE(g.close_save_error.find("my.dat"), std::string::npos) << g.close_save_error;
}

}  // namespace
}  // namespace kv
