#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "run_kv.h"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

// A game folder whose pictures are the build's own and whose dat/ is a copy
// the test may spoil, and a save folder beside it.
class SaveFolder : public InTempFolder {
 protected:
  void SetUp() override {
    fs::create_directories(game() + "/dat");
    fs::create_directory_symlink(std::string(KV_GAME_DIR) + "/cg", game() + "/cg");
    fs::copy(std::string(KV_GAME_DIR) + "/dat", game() + "/dat", fs::copy_options::recursive);
    fs::create_directories(save());
  }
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
  // No file may grow past 1 KB, less than a save, as with a quota; the run
  // inherits the limit, and the signal's default of killing.
  rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  const RunResult r = RunKv(Args());
  setrlimit(RLIMIT_FSIZE, &old_limit);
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

// Starts kv with its output thrown away; returns its process id.
pid_t StartKv(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(KV_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  char video[] = "SDL_VIDEODRIVER=dummy", audio[] = "SDL_AUDIODRIVER=dummy";
  char* env[] = {video, audio, nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execve(KV_BINARY, argv.data(), env);
    _exit(127);
  }
  return pid;
}

// The number on line `number` of a save that is complete: every one of its
// 2365 lines there and ended by CR LF; -1 for anything less.
long long SaveLine(const std::string& save, int number) {
  long long value = -1;
  int lines = 0;
  size_t at = 0;
  while (at < save.size()) {
    const size_t end = save.find("\r\n", at);
    if (end == std::string::npos) return -1;
    if (++lines == number) value = std::stoll(save.substr(at, end - at));
    at = end + 2;
  }
  return lines == 2365 ? value : -1;
}

// Every F5 reloads the save and so writes it again at once: the game saves
// again and again while it is killed at random moments, start-up included.
TEST_F(SaveFolder, KilledAtAnyMomentASaveIsAlwaysACompleteOldOrNewOne) {
  constexpr int kLoadCountLine = 1209;
  std::string script = "3 key 13\n6 key 13\n";
  for (int tick = 10; tick < 5000; ++tick) {
    script += std::to_string(tick) + " key 116\n" + std::to_string(tick) + " answer yes\n";
  }
  WriteText(dir_ + "/reload.txt", script);
  ASSERT_EQ(RunKv(Args()).status, 0);
  long long loads = SaveLine(Slurp(save() + "/my.dat"), kLoadCountLine);
  const long long first_loads = loads;
  std::mt19937 random(8);
  for (int run = 0; run < 12; ++run) {
    const pid_t kv = StartKv({"--headless", "--ticks", "5000", "--seed", "1", "--data", game(),
                              "--save-dir", save(), "--script", dir_ + "/reload.txt"});
    ASSERT_GT(kv, 0);
    // Once it has saved, it saves again every tick: kill it somewhere in that.
    const auto started = std::chrono::steady_clock::now();
    while (SaveLine(Slurp(save() + "/my.dat"), kLoadCountLine) == loads &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(30)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 700000));
    kill(kv, SIGKILL);
    waitpid(kv, nullptr, 0);
    const long long now = SaveLine(Slurp(save() + "/my.dat"), kLoadCountLine);
    ASSERT_GE(now, loads) << "run " << run << ": my.dat is cut short or older";
    loads = now;
  }
  EXPECT_GE(loads, first_loads + 12) << "a run was killed before it saved";
  // The next start reads the save as it is and clears away the cut-short temporaries.
  const RunResult r = RunKv(Args());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("セーブデータが読めませんでした"), std::string::npos) << r.err;
  for (const std::string& name : SaveFolderFiles()) {
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    EXPECT_EQ(name.find(".broken"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace kv::e2e
