#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/input.h"
#include "core/main_window.h"
#include "core/save_guard.h"
#include "meta/save_file.h"
#include "platform/files.h"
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
    Form form;
    HeadlessHost host(form);
    form.SetHost(&host);
    SoundSystem sound;
    auto g = std::make_unique<Game>(form, sound, first.g().paths);
    BindHandlers(*g);
    std::string error;
    ASSERT_TRUE(FormCreate(*g, &error)) << error;
    EXPECT_EQ(Slurp(dir + "/" + kept), broken_bytes) << kept;
    EXPECT_EQ(g->actors[0].hp_max, 30);  // a fresh record
  }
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

}  // namespace
}  // namespace kv
