/*
 * Checks how window settings are read from text, written to a file and read back.
 * ParseWindowSettings turns key=value lines into a WindowSettings. SaveWindowSettings and
 * LoadWindowSettings round-trip that value through a file. LoadWindowSettings gives defaults and
 * reports a refused file through its string out-parameter.
 */
#include "core/window_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_game.h"

namespace kv {
namespace {

TEST(WindowSettings, ReadsKnownKeysAndPassesOverTheRest) {
  // The expected values are brace-filled in the order scale, fullscreen, volume, music_volume,
  // pause_on_focus_loss, with lang set by name.
  const struct {
    std::string text;
    WindowSettings expected;
  } cases[] = {
      {"scale=3\nfullscreen=1\n", {3, true}},
      {"fullscreen=0\r\nscale=2\r\n", {2, false}},
      {"depth=7\nscale=2\n# a note\n\nfullscreen=1", {2, true}},  // unknown keys ignored
      {"volume=50\nmusic_volume=0\npause_on_focus_loss=1\n", {0, false, 50, 0, true}},
      {"volume=100\nmusic_volume=30\n", {0, false, 100, 30, false}},
      {"volume=101\nmusic_volume=-1\npause_on_focus_loss=2\n", {}},
      {"volume=5 \nmusic_volume=0x10\nvolume=\n", {}},
      {"scale=0\nfullscreen=yes\n", {0, false}},
      {"scale=17\n", {0, false}},
      {"scale=-1\nscale=2x\nscale=\n", {0, false}},
      {"scale=99999999999999999999\n", {0, false}},
      {std::string("\xff\xfe\0scale\x01=\x02", 10), {0, false}},  // not text at all
      {"", {0, false}},
      {"lang=en\nscale=2\n", {.scale = 2, .lang = "en"}},
      {"lang=ja\r\n", {.lang = "ja"}},
      {"lang=fr\nlang=\n", {}},  // not a language of the game
  };
  // A value with a trailing space, in hex, empty, too large for an int or out of range (volume
  // above 100, music_volume below 0, pause_on_focus_loss 2, scale 17, an unknown lang) is expected
  // to leave the defaults.
  for (const auto& c : cases) EXPECT_EQ(ParseWindowSettings(c.text), c.expected) << c.text;
}

TEST(WindowSettings, WhatIsSavedReadsBack) {
  const std::string dir = test::MakeTempDir(), path = dir + "/settings.txt";
  std::string refused;
  // A missing file is not refused: it yields the defaults with nothing in `refused`.
  EXPECT_EQ(LoadWindowSettings(path, &refused), WindowSettings{});  // no file yet
  EXPECT_EQ(refused, "");
  // Every pass saves over the same path, so each load must show only the latest save, with nothing
  // left from the one before (the fullscreen-only case follows a lang=en save).
  for (const WindowSettings& s : {WindowSettings{1, false}, WindowSettings{4, true}, WindowSettings{0, true, 0, 55, true},
                                  WindowSettings{.scale = 2, .lang = "en"}, WindowSettings{.fullscreen = true, .lang = "ja"}}) {
    std::string error;
    ASSERT_TRUE(SaveWindowSettings(path, s, &error)) << error;
    EXPECT_EQ(LoadWindowSettings(path, &refused), s);
    EXPECT_EQ(refused, "");
  }
  std::filesystem::remove_all(dir);
}

TEST(WindowSettings, AFileFarTooLargeIsNamedAndLeftUnread) {
  const std::string dir = test::MakeTempDir(), path = dir + "/settings.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "scale=3\n";
  }
  // One GiB by size alone: the load has to refuse it by its size, before reading it, and still
  // return the defaults.
  std::filesystem::resize_file(path, std::uintmax_t(1) << 30);  // sparse: no disk is used
  std::string refused;
  EXPECT_EQ(LoadWindowSettings(path, &refused), WindowSettings{});
  EXPECT_NE(refused.find(path), std::string::npos) << refused;
  EXPECT_NE(refused.find("at most 64 KiB"), std::string::npos) << refused;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kv
