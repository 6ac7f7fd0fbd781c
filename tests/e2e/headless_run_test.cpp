/*
 * Runs the built kv binary from the test's temporary folder `dir_` and checks its exit status, its
 * standard error and the files it leaves: shots, state dumps and saves. Args adds --headless, the
 * game data folder and a save folder under `dir_`, so runs never share a save. The statuses held
 * to are 0 for a run that completes, 1 when game files are missing and 2 for bad options, a bad
 * script or no display.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "run_kv.h"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

class HeadlessRun : public InTempFolder {
 protected:
  std::string Args(const std::string& more) const {
    return std::string("--headless --data ") + KV_GAME_DIR + " --save-dir " + dir_ + "/save " + more;
  }
};

TEST_F(HeadlessRun, TitleThenDifficultyScreenWithShotsAndDump) {
  // Each script line is a tick, the word key and a key code; lines starting with # are notes. The
  // Enter comes at tick 5, between the shots at ticks 2 and 10.
  WriteText(dir_ + "/s.txt", "# Enter leaves the title\n5 key 13\n");
  const RunResult r = RunKv(Args("--ticks 12 --seed 3 --script " + dir_ + "/s.txt --shot-at 2,10 --shot-dir " +
                                 dir_ + "/out --dump-state " + dir_ + "/st.json"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir_ + "/out/frame-2.png"));
  EXPECT_TRUE(fs::exists(dir_ + "/out/frame-10.png"));
  const std::string st = Slurp(dir_ + "/st.json");
  EXPECT_EQ(JsonValue(st, "screen_mode"), "-1");
  EXPECT_EQ(JsonValue(st, "tick"), "12");
  // Closing at the end saves: the save and the record file are in --save-dir.
  EXPECT_TRUE(fs::exists(dir_ + "/save/my.dat"));
  EXPECT_TRUE(fs::exists(dir_ + "/save/きろく.txt"));
}

TEST_F(HeadlessRun, OneTickRetunesTheTimerTo79) {
  const RunResult r = RunKv(Args("--ticks 1 --dump-state " + dir_ + "/st.json"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(JsonValue(Slurp(dir_ + "/st.json"), "timer_interval"), "79");
}

TEST_F(HeadlessRun, TwoEntersStartTheFirstMission) {
  // The first Enter at tick 3 leaves the title and the second at tick 6 comes on the next screen;
  // by tick 20 the dump shows the mission with three choices, only the first filled.
  WriteText(dir_ + "/s.txt", "3 key 13\n6 key 13\n");
  const RunResult r = RunKv(Args("--ticks 20 --seed 7 --script " + dir_ + "/s.txt --dump-state " + dir_ + "/st.json"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string st = Slurp(dir_ + "/st.json");
  EXPECT_EQ(JsonValue(st, "in_mission"), "true");
  EXPECT_EQ(JsonValue(st, "screen_mode"), "0");
  EXPECT_EQ(JsonValue(st, "choices"), "[\"MENU\",\"\",\"\"]");
}

TEST_F(HeadlessRun, BadInputIsRefusedWithStatus2) {
  const struct {
    std::string args, says;
  } cases[] = {
      {"--ticks many", "--ticks"},
      {"--frobnicate", "--frobnicate"},
      {"--shot-at 2,x", "--shot-at"},
      {"'--fr\x1b[2Job\xff'", "unknown option '--fr\\x1b[2Job\\xff'"},
  };
  for (const auto& c : cases) {
    const RunResult r = RunKv(Args(c.args));
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  WriteText(dir_ + "/bad.txt", "1 key 13\n\n2 jump 4\n");
  RunResult r = RunKv(Args("--script " + dir_ + "/bad.txt"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
  // A window plays its sound to the device: asking it for a file is refused
  // before anything starts, not ignored.
  r = RunKv(std::string("--data ") + KV_GAME_DIR + " --save-dir " + dir_ + "/window-save --audio-out " + dir_ + "/a.wav");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--audio-out writes the sound of a headless run: add --headless"), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir_ + "/a.wav"));
  // The refusal comes before the save folder is made, so neither it nor the sound file exists.
  EXPECT_FALSE(fs::exists(dir_ + "/window-save"));
}

TEST_F(HeadlessRun, MissingRequiredPictureNamesTheFileAndExits1) {
  // Each missing picture gets its own copy of the game folder, with only that file removed; the
  // error must name it.
  for (const char* missing : {"00.bmp", "kunsyou2.bmp", "man7.bmp"}) {
    const std::string game = dir_ + "/game-" + missing;
    fs::create_directories(game);
    fs::copy(std::string(KV_GAME_DIR) + "/cg", game + "/cg", fs::copy_options::recursive);
    fs::copy(std::string(KV_GAME_DIR) + "/dat", game + "/dat", fs::copy_options::recursive);
    fs::remove(game + "/cg/" + missing);
    const RunResult r = RunKv("--headless --ticks 2 --data " + game + " --save-dir " + dir_ + "/save");
    EXPECT_EQ(r.status, 1) << missing;
    EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
  }
}

TEST_F(HeadlessRun, AutoplayOfExtreamBeforeAHardClearSaysItPlaysHard) {
  // A new save folder has cleared nothing, yet --autoplay 3 is not refused: the run exits 0 and
  // says on standard error that it plays HARD.
  const RunResult r = RunKv(Args("--ticks 2 --autoplay 3"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("playing HARD instead"), std::string::npos) << r.err;
}

TEST_F(HeadlessRun, BadOptionalPictureIsSkippedWithANote) {
  const std::string game = dir_ + "/game";
  fs::create_directories(game);
  fs::copy(std::string(KV_GAME_DIR) + "/cg", game + "/cg", fs::copy_options::recursive);
  fs::create_directory_symlink(std::string(KV_GAME_DIR) + "/dat", game + "/dat");
  // The optional picture is replaced by plain text; the run still exits 0 and names its full path.
  WriteText(game + "/cg/cr.jpg", "not a picture");
  const RunResult r = RunKv("--headless --ticks 2 --data " + game + " --save-dir " + dir_ + "/save");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(game + "/cg/cr.jpg"), std::string::npos) << r.err;
}

TEST_F(HeadlessRun, FolderWithoutAGameIsNamed) {
  const RunResult r = RunKv("--headless --ticks 2 --data " + dir_ + "/nowhere --save-dir " + dir_ + "/save");
  EXPECT_EQ(r.status, 1);
  // The message names the folder and the picture it looked for first.
  EXPECT_NE(r.err.find("no game folder at " + dir_ + "/nowhere (cg/00.bmp is missing)"), std::string::npos)
      << r.err;
}

// Without a display the window cannot open: the user is told why and what
// to do, and nothing else lands on standard error.
TEST_F(HeadlessRun, NoDisplayIsExplained) {
  // The first argument unsets the display variables in kv's environment; standard error must be
  // exactly the one explaining line.
  const RunResult r = RunKvWith("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                                std::string("--data ") + KV_GAME_DIR + " --save-dir " + dir_ + "/save");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "kv: no display found: DISPLAY and WAYLAND_DISPLAY are not set; use --headless to run without a "
            "window\n");
}

TEST_F(HeadlessRun, ShotsAfterTheLastTickAreWarnedOf) {
  const RunResult r = RunKv(Args("--ticks 5 --shot-at 3,9 --shot-dir " + dir_ + "/out"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("--shot-at 9 comes after the last tick (5)"), std::string::npos) << r.err;
  // Only the shot past tick 5 is warned of; the shot at tick 3 is taken as usual.
  EXPECT_EQ(r.err.find("--shot-at 3"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir_ + "/out/frame-3.png"));
}

// Every option --help prints is in the manual page (as the build makes it)
// and in the README, so neither falls behind when an option is added.
TEST_F(HeadlessRun, EveryOptionOfTheHelpIsInTheManualPageAndTheReadme) {
  const RunResult r = RunKv("--help >" + dir_ + "/help.txt");
  ASSERT_EQ(r.status, 0);
  const std::string help = Slurp(dir_ + "/help.txt");
  std::string manual = Slurp(std::string(KV_BUILD_DIR) + "/kv.6");
  // The manual page source writes hyphens as \-; turning them back lets option names be searched
  // as --help prints them.
  for (size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.replace(at, 2, "-");
  const std::string readme = Slurp(std::string(KV_SOURCE_DIR) + "/README.md");
  // An option is only taken after the start of a line, a space, [, ( or a backtick; group 2 holds
  // the name itself.
  const std::regex option_name("(^|[ \\[(`])(--[a-z][a-z-]*)");
  std::set<std::string> options;
  for (std::sregex_iterator it(help.begin(), help.end(), option_name), end; it != end; ++it)
    options.insert((*it)[2]);
  ASSERT_TRUE(options.count("--data") && options.count("--help")) << help;
  auto names = [](const std::string& text, const std::string& option) {
    // The option must not be followed by a lowercase letter or a hyphen, so --shot does not count
    // as found inside --shot-at.
    return std::regex_search(text, std::regex(option + "($|[^a-z-])"));
  };
  for (const std::string& option : options) {
    EXPECT_TRUE(names(manual, option)) << option << " is not in the manual page";
    EXPECT_TRUE(names(readme, option)) << option << " is not in the README";
  }
  // Filled in by the build: no name left unsubstituted, the real game folder.
  EXPECT_EQ(manual.find('@'), std::string::npos);
  for (const char* section : {".SH FILES", ".SH ENVIRONMENT", ".SH EXIT STATUS", "/share/games/kv"})
    EXPECT_NE(manual.find(section), std::string::npos) << section;
  for (const char* part : {"Keys:", "pause_on_focus_loss", "XDG_CONFIG_HOME", "SDL_AUDIODRIVER", "WAYLAND_DISPLAY", "Exit status:"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST_F(HeadlessRun, SavesInThePortableGameFolderElseInThePlayersDataFolder) {
  // With the installed game folder, --where reports its dat folder as the portable save folder.
  RunResult r = RunKv(std::string("--where >") + dir_ + "/where.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Slurp(dir_ + "/where.txt").find(std::string("save folder: ") + KV_GAME_DIR + "/dat (portable)"),
            std::string::npos);
  // A copy of the game folder without the portable mark keeps the save in
  // the player's data folder and writes nothing into the game folder.
  const std::string game = dir_ + "/game";
  fs::create_directories(game);
  fs::copy(std::string(KV_GAME_DIR) + "/cg", game + "/cg", fs::copy_options::recursive);
  fs::create_directories(game + "/dat");
  fs::copy_file(std::string(KV_GAME_DIR) + "/dat/name.dat", game + "/dat/name.dat");
  // Two runs: one with only HOME set, XDG_DATA_HOME unset, saving under .local/share/kv in that
  // home; one with XDG_DATA_HOME set, saving under its kv folder.
  for (const std::string& env : {"HOME=" + dir_ + "/home", "XDG_DATA_HOME=" + dir_ + "/xdg"}) {
    r = RunKv("--headless --ticks 2 --data " + game, "env -u XDG_DATA_HOME " + env);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  EXPECT_TRUE(fs::exists(dir_ + "/home/.local/share/kv/my.dat"));
  EXPECT_TRUE(fs::exists(dir_ + "/home/.local/share/kv/きろく.txt"));
  EXPECT_TRUE(fs::exists(dir_ + "/xdg/kv/my.dat"));
  // The copy holds cg and name.dat but no portable mark, so no save and no record file may appear
  // in it.
  EXPECT_FALSE(fs::exists(game + "/dat/my.dat"));
  EXPECT_FALSE(fs::exists(game + "/きろく.txt"));
}

}  // namespace
}  // namespace kv::e2e
