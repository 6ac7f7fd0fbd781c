#include <gtest/gtest.h>

#include <filesystem>

#include "run_kv.h"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

// The game in a real window on a virtual display, driven by the same
// options as a headless run.
class WindowRun : public InTempFolder {
 protected:
  void SetUp() override {
    ASSERT_FALSE(display_.name().empty()) << "Xvfb could not start";
  }
  RunResult Run(const std::string& script, const std::string& more) {
    WriteText(dir_ + "/s.txt", script);
    // The X libraries that SDL loads and unloads again leave allocations the
    // leak checker cannot name; the headless runs check the game's own.
    return RunKvWith("-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=" + display_.name() +
                         " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0",
                     std::string("--data ") + KV_GAME_DIR + " --save-dir " + dir_ + "/save --script " + dir_ +
                         "/s.txt --dump-state " + dir_ + "/st.json " + more);
  }
  VirtualDisplay display_;
};

TEST_F(WindowRun, ScriptTicksShotsAndDumpWorkInAWindow) {
  // Into the first mission, then the load key answered Yes by the script.
  const RunResult r = Run("3 key 13\n6 key 13\n7 up 0 0 left\n20 key 116\n20 answer yes\n",
                          "--seed 2 --ticks 30 --shot-at 10,30 --shot-dir " + dir_ + "/out --scale 9");
  ASSERT_EQ(r.status, 0) << r.err;
  // The 1024 x 768 desktop holds only the plain 600 x 400 window.
  EXPECT_NE(r.err.find("--scale 9 does not fit"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("using 1"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir_ + "/out/frame-10.png"));
  EXPECT_TRUE(fs::exists(dir_ + "/out/frame-30.png"));
  const std::string st = Slurp(dir_ + "/st.json");
  EXPECT_EQ(JsonValue(st, "tick"), "30");
  EXPECT_EQ(JsonValue(st, "in_mission"), "true");
  EXPECT_EQ(JsonValue(st, "load_count"), "1");
  EXPECT_TRUE(fs::exists(dir_ + "/save/my.dat"));  // stopping closed the window, which saved
}

TEST_F(WindowRun, StateIsDumpedWhenTheWindowIsClosed) {
  const RunResult r = Run("3 key 13\n8 close\n", "--seed 2");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string st = Slurp(dir_ + "/st.json");
  EXPECT_EQ(JsonValue(st, "tick"), "7");
  EXPECT_EQ(JsonValue(st, "screen_mode"), "-1");
}

// A pad's script lines reach the game in a window as they do headless: A
// through the title and the difficulty screen, the trigger, Start.
TEST_F(WindowRun, PadScriptPlaysInAWindow) {
  const RunResult r = Run(
      "1 pad connected\n1 padbutton a down\n1 padbutton a up\n4 padbutton start down\n4 padbutton start up\n"
      "10 padaxis leftx 30000\n14 padaxis leftx 0\n15 padaxis righttrigger 32767\n"
      "25 padaxis righttrigger 0\n26 padbutton start down\n26 padbutton start up\n",
      "--seed 2 --ticks 30 --record " + dir_ + "/rec.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string st = Slurp(dir_ + "/st.json");
  EXPECT_EQ(JsonValue(st, "in_mission"), "true");
  EXPECT_EQ(JsonValue(st, "paused"), "true");
  EXPECT_NE(JsonValue(st, "shots_fired"), "0");
  const std::string recorded = Slurp(dir_ + "/rec.txt");
  EXPECT_EQ(recorded.find("pad"), std::string::npos) << recorded;  // mouse and keys only
  EXPECT_NE(recorded.find("26 key 32"), std::string::npos) << recorded;
}

// A volume given once is the volume of the next start; the settings it
// does not touch stay as the player wrote them.
TEST_F(WindowRun, VolumeGivenIsKeptWithTheOtherSettings) {
  fs::create_directories(dir_ + "/save");
  WriteText(dir_ + "/save/settings.txt", "music_volume=40\npause_on_focus_loss=1\n");
  const RunResult r = Run("", "--ticks 3 --volume 30");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string kept = Slurp(dir_ + "/save/settings.txt");
  for (const char* line : {"volume=30\n", "music_volume=40\n", "pause_on_focus_loss=1\n"})
    EXPECT_NE(kept.find(line), std::string::npos) << line << " in " << kept;
}

}  // namespace
}  // namespace kv::e2e
