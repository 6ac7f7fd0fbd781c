#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "run_kv.h"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

// A player who starts the game from the desktop menu has no terminal: a
// failure at start-up in a window shows a message box, and the game exits
// with the same status as on standard error once the box is closed.
class ErrorBox : public InTempFolder {
 protected:
  void SetUp() override {
    ASSERT_FALSE(display_.name().empty()) << "Xvfb could not start";
  }

  // Shell lines that start kv in a window on the virtual display, in the
  // background, standard error to `err`. A minute at most: a box that never
  // comes must not hold the test run open.
  // With `pid`, kv's own process id goes to that file, so a signal can reach
  // kv alone: one sent to `timeout` can reach kv twice (timeout passes it on
  // and signals its whole group), and a second stop ends the game at once.
  std::string StartKv(const std::string& args, const std::string& err, const std::string& pid = "") const {
    const std::string kv = std::string("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ") +
                           KV_BINARY + " " + args;
    const std::string run = pid.empty() ? kv : "sh -c 'echo $$ >" + pid + "; exec " + kv + "'";
    return "timeout -s KILL 60 " + run + " 2>" + err + " &\n";
  }
  // Waits up to half a minute for a window whose name starts with `title`
  // (an awk pattern), its id in $id; the script exits with 90 when none
  // comes. (xdotool cannot match the UTF-8 names of SDL's message boxes.)
  static std::string AwaitWindow(const std::string& title) {
    return "for i in $(seq 60); do id=$(xwininfo -root -children | awk '/\"" + title +
           "/{print $1; exit}'); [ -n \"$id\" ] && break; sleep 0.5; done\n"
           "[ -n \"$id\" ] || { kill $! 2>/dev/null; exit 90; }\n";
  }
  // Runs the script with the display set; its exit status.
  int Script(const std::string& lines) {
    WriteText(dir_ + "/run.sh", "export DISPLAY=" + display_.name() + "\n" + lines);
    const int raw = std::system(("sh " + dir_ + "/run.sh").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // kv's exit status after its message box, named "K.V.", is answered with Return.
  int BoxThenStatus(const std::string& args) {
    return Script(StartKv(args, dir_ + "/err.txt") + "kv=$!\n" + AwaitWindow("K\\.V\\.\\\"") +
                  "xdotool windowfocus --sync $id key Return\nwait $kv\n");
  }

  VirtualDisplay display_;
};

TEST_F(ErrorBox, FolderWithoutTheGameIsShownInABoxAndExits1) {
  const int status = BoxThenStatus("--data " + dir_ + "/nowhere --save-dir " + dir_ + "/save");
  ASSERT_NE(status, 90) << "no message box came";
  EXPECT_EQ(status, 1);
  EXPECT_NE(Slurp(dir_ + "/err.txt").find("no game folder at " + dir_ + "/nowhere"), std::string::npos);
}

TEST_F(ErrorBox, SecondCopyOnTheSameSaveFolderIsShownInABoxAndExits2) {
  const std::string args = std::string("--data ") + KV_GAME_DIR + " --save-dir " + dir_ + "/save";
  // The first copy runs in its window until the end of the script.
  const std::string first = StartKv(args, dir_ + "/first.txt", dir_ + "/first.pid") + "first=$!\n" + AwaitWindow("Quorvatle");
  const std::string second = StartKv(args, dir_ + "/err.txt") + "kv=$!\n" + AwaitWindow("K\\.V\\.\\\"") +
                             "xdotool windowfocus --sync $id key Return\nwait $kv; status=$?\n";
  EXPECT_EQ(Script(first + second + "kill -TERM $(cat " + dir_ + "/first.pid); wait $first || exit 91\nexit $status\n"), 2);
  EXPECT_NE(Slurp(dir_ + "/err.txt").find("the game is already running with the save folder " + dir_ + "/save"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ + "/save/my.dat"));  // the first copy closed as a player would, saving
}

// A name list that is missing stops the game once its window is made: the
// box stands alone, the game's window still hidden behind it.
TEST_F(ErrorBox, MissingNameListIsShownWithoutAnEmptyGameWindow) {
  const std::string game = dir_ + "/game";
  fs::create_directories(game + "/dat");
  fs::copy(std::string(KV_GAME_DIR) + "/cg", game + "/cg", fs::copy_options::recursive);
  const std::string shown_windows = "xwininfo -root -children | awk '/\"Quorvatle/{print $1}' | "
                                    "xargs -r -n 1 xwininfo -id | grep -c IsViewable >" + dir_ + "/shown.txt\n";
  const int status = Script(StartKv("--data " + game + " --save-dir " + dir_ + "/save", dir_ + "/err.txt") +
                            "kv=$!\n" + AwaitWindow("K\\.V\\.\\\"") + shown_windows +
                            "xdotool windowfocus --sync $id key Return\nwait $kv\n");
  ASSERT_NE(status, 90) << "no message box came";
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Slurp(dir_ + "/shown.txt"), "0\n");
  EXPECT_NE(Slurp(dir_ + "/err.txt").find(game + "/dat/name.dat"), std::string::npos);
}

// Mistakes in the options are for whoever typed them: standard error only,
// no box to wait for (a box would hold kv until `timeout` ends it).
TEST_F(ErrorBox, BadOptionsGoToStandardErrorOnly) {
  const RunResult r = RunKvWith("-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=" + display_.name() +
                                    " SDL_AUDIODRIVER=dummy timeout 20",
                                "--scale many");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--scale"), std::string::npos);
}

}  // namespace
}  // namespace kv::e2e
