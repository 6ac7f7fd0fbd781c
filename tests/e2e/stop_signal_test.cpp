#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "run_kv.h"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

// A stop from the system (shutdown, the terminal closed, Ctrl+C) once a
// run has begun: the game closes as a player closing the window would, so
// the run's save and the state dump are written.
class StopSignal : public InTempFolder {
 protected:

  // Starts kv in the background with `env` as its whole environment and
  // the stop signals as they are by default: a child started from a test
  // must not inherit an ignored SIGINT, as a shell's background job would.
  pid_t Start(std::vector<std::string> env, const std::string& save) {
    WriteText(dir_ + "/s.txt", "3 key 13\n6 key 13\n7 up 0 0 left\n");
    std::vector<std::string> args = {KV_BINARY, "--data", KV_GAME_DIR, "--save-dir", save, "--seed", "4",
                                     "--script", dir_ + "/s.txt", "--record", dir_ + "/rec.txt",
                                     "--ticks", "100000000", "--dump-state", dir_ + "/st.json"};
    if (env.front().rfind("DISPLAY=", 0) != 0) args.push_back("--headless");
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      for (int s : {SIGTERM, SIGHUP, SIGINT}) signal(s, SIG_DFL);
      const int err = open((dir_ + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      execve(KV_BINARY, argv.data(), envp.data());
      _exit(127);
    }
    return pid;
  }

  // Waits until a run has begun (the game has taken the script's input at
  // tick 7, after the two Enters that start one), then sends `sig`; the
  // exit status, or -1 when a signal ended the game.
  int StopWith(int sig, std::vector<std::string> env) {
    const std::string save = dir_ + "/save";
    fs::remove_all(save);
    fs::remove(dir_ + "/st.json");
    fs::remove(dir_ + "/rec.txt");
    const pid_t pid = Start(std::move(env), save);
    const auto started = std::chrono::steady_clock::now();
    while (Slurp(dir_ + "/rec.txt").find("\n7 ") == std::string::npos &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, sig);
    int raw = 0;
    waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // The number on line `number` of the save.
  long long SaveLine(int number) {
    const std::string save = Slurp(dir_ + "/save/my.dat");
    size_t at = 0;
    for (int line = 1; line < number && at != std::string::npos; ++line) {
      at = save.find("\r\n", at);
      if (at != std::string::npos) at += 2;
    }
    return at == std::string::npos || at >= save.size() ? -1 : std::stoll(save.substr(at));
  }

  void ExpectSavedAndDumped(int status, const char* what) {
    constexpr int kRunsStartedLine = 1210;
    EXPECT_EQ(status, 0) << what << ": " << Slurp(dir_ + "/err.txt");
    // A run has begun, which only the closing save holds.
    EXPECT_GE(SaveLine(kRunsStartedLine), 1) << what;
    const std::string st = Slurp(dir_ + "/st.json");
    ASSERT_FALSE(st.empty()) << what;
    EXPECT_GT(std::stoi(JsonValue(st, "tick")), 0) << what;
  }

};

constexpr struct {
  int sig;
  const char* name;
} kStops[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};

TEST_F(StopSignal, HeadlessRunSavesAndDumps) {
  for (const auto& stop : kStops) {
    ExpectSavedAndDumped(StopWith(stop.sig, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}), stop.name);
  }
}

TEST_F(StopSignal, WindowRunSavesAndDumps) {
  VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb could not start";
  for (const auto& stop : kStops) {
    // The X libraries leave allocations the leak checker cannot name; the
    // headless runs check the game's own.
    const int status = StopWith(stop.sig, {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy",
                                           "ASAN_OPTIONS=detect_leaks=0"});
    ExpectSavedAndDumped(status, stop.name);
  }
}

}  // namespace
}  // namespace kv::e2e
