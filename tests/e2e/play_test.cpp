#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_kv.h"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

class Play : public InTempFolder {
 protected:
  // Runs the game headless with a script and returns the state dump.
  std::string Run(const std::string& script, const std::string& more) {
    WriteText(dir_ + "/s.txt", script);
    const std::string save = dir_ + "/save" + std::to_string(++runs_);  // every run starts afresh
    const RunResult r = RunKv(std::string("--headless --data ") + KV_GAME_DIR + " --save-dir " + save +
                              " --script " + dir_ + "/s.txt --dump-state " + dir_ + "/st.json " + more);
    EXPECT_EQ(r.status, 0) << r.err;
    return Slurp(dir_ + "/st.json");
  }
  int runs_ = 0;
};

constexpr const char* kIntoMission = "3 key 13\n6 key 13\n7 up 0 0 left\n";

TEST_F(Play, RightButtonScrollsTwelveATickUpToTheEdges) {
  const std::string left = std::string(kIntoMission) + "10 down 100 200 right\n";
  EXPECT_EQ(JsonValue(Run(left, "--ticks 15 --seed 2"), "view_offset"), "72");
  EXPECT_EQ(JsonValue(Run(left, "--ticks 60 --seed 2"), "view_offset"), "300");
  const std::string back = left + "61 move 500 200\n";
  EXPECT_EQ(JsonValue(Run(back, "--ticks 66 --seed 2"), "view_offset"), "228");
  EXPECT_EQ(JsonValue(Run(back, "--ticks 130 --seed 2"), "view_offset"), "-300");
  const std::string released = left + "20 up 100 200 right\n";
  EXPECT_EQ(JsonValue(Run(released, "--ticks 40 --seed 2"), "view_offset"), "120");
}

TEST_F(Play, SpacePausesAndResumes) {
  const std::string script = std::string(kIntoMission) + "20 key 32\n";
  const std::string paused = Run(script, "--ticks 30 --seed 2");
  EXPECT_EQ(JsonValue(paused, "paused"), "true");
  EXPECT_EQ(JsonValue(Run(script + "30 key 32\n", "--ticks 35 --seed 2"), "paused"), "false");
}

TEST_F(Play, LoadKeyReloadsTheSaveOnlyOnYes) {
  const std::string yes = std::string(kIntoMission) + "20 key 116\n20 answer yes\n";
  const std::string no = std::string(kIntoMission) + "20 key 116\n20 answer no\n";
  const std::string after_yes = Run(yes, "--ticks 25 --seed 2");
  const std::string after_no = Run(no, "--ticks 25 --seed 2");
  // Start-up loads once; the answered load key loads again.
  EXPECT_EQ(JsonValue(after_no, "load_count"), "0");
  EXPECT_EQ(JsonValue(after_yes, "load_count"), "1");
}

// Compares a run's summary with the committed one. KV_UPDATE_REPLAYS=NAME
// rewrites that summary (=1: every summary) instead.
void ExpectSummary(const std::string& dump, const fs::path& expected) {
  const std::string summary = ReplaySummary(dump);
  const char* update = std::getenv("KV_UPDATE_REPLAYS");
  if (update && (std::string(update) == "1" || expected.stem() == update)) WriteText(expected.string(), summary);
  EXPECT_EQ(summary, Slurp(expected.string())) << expected;
}

const fs::path kReplays = fs::path(KV_SOURCE_DIR) / "tests" / "replays";

// A committed replay: its input script, and the seed and tick count its first
// line gives ("# seed N ticks T").
struct Replay {
  fs::path path;
  std::string script;
  int seed = 0, ticks = 0;
  std::string SeedAndTicks() const {
    return "--seed " + std::to_string(seed) + " --ticks " + std::to_string(ticks);
  }
};

std::vector<Replay> Replays() {
  std::vector<Replay> replays;
  for (const auto& entry : fs::directory_iterator(kReplays)) {
    if (entry.path().extension() != ".script") continue;
    Replay r{entry.path(), Slurp(entry.path().string())};
    std::istringstream head(r.script);
    std::string hash, word;
    head >> hash >> word >> r.seed >> word >> r.ticks;
    replays.push_back(r);
  }
  return replays;
}

TEST_F(Play, AutoplayClearsEasy) {
  const std::string st = Run("", "--ticks 4600 --seed 1 --autoplay 0");
  EXPECT_EQ(JsonValue(st, "clear_shown"), "true");
  EXPECT_EQ(JsonValue(st, "clear_count"), "[1,0,0,0]");
  ExpectSummary(st, kReplays / "autoplay_easy.expected");
}

TEST_F(Play, RecordedAutoplayReplaysToTheSameEnd) {
  const std::string recorded = Run("", "--ticks 400 --seed 4 --autoplay 0 --record " + dir_ + "/played.txt");
  const std::string replayed = Run(Slurp(dir_ + "/played.txt"), "--ticks 400 --seed 4");
  EXPECT_NE(JsonValue(recorded, "hits"), "0");
  EXPECT_EQ(replayed, recorded);
}

// A run that saves no picture skips the drawing; saving one at the last
// tick draws every tick. The play must not notice.
TEST_F(Play, DrawnOrNotTheGameEndsAlike) {
  const std::string more = "--ticks 1500 --seed 6 --autoplay 1";
  const std::string drawn = Run("", more + " --shot-at 1500 --shot-dir " + dir_ + "/shots");
  ASSERT_TRUE(fs::exists(dir_ + "/shots/frame-1500.png"));
  EXPECT_EQ(Run("", more), drawn);
}

// Recorded play with its seed; the summary of the end state is committed
// beside it, so a change of behaviour shows as a diff. scripts/record-replay
// makes a new one.
TEST_F(Play, ReplaysEndAsRecorded) {
  for (const Replay& replay : Replays()) {
    ASSERT_GT(replay.ticks, 0) << replay.path << " must start with '# seed N ticks T'";
    const std::string st = Run(replay.script, replay.SeedAndTicks());
    fs::path expected = replay.path;
    ExpectSummary(st, expected.replace_extension(".expected"));
  }
}

// The language changes only what is drawn: every replay, drawn to its end
// (the translated texts are looked up only where they are drawn), leaves the
// same state in English as in Japanese.
TEST_F(Play, EveryReplayEndsAlikeInEitherLanguage) {
  for (const Replay& replay : Replays()) {
    const std::string more =
        replay.SeedAndTicks() + " --shot-dir " + dir_ + "/shots --shot-at " + std::to_string(replay.ticks);
    const std::string japanese = Run(replay.script, more + " --lang ja");
    EXPECT_EQ(Run(replay.script, more + " --lang en"), japanese) << replay.path;
  }
}

// A catalogue that cannot be read is named, and the game plays on in the
// original texts; a language the game does not have is refused.
TEST_F(Play, ABrokenCatalogueLeavesTheOriginalTexts) {
  fs::copy(KV_GAME_DIR, dir_ + "/game", fs::copy_options::recursive);
  fs::remove(dir_ + "/game/portable");
  WriteText(dir_ + "/game/dat/en.po", "msgid \"a\"\nmsgid \"b\"\n");
  const RunResult r = RunKv("--headless --ticks 30 --lang en --data " + dir_ + "/game --save-dir " + dir_ +
                            "/save --shot-at 30 --shot-dir " + dir_);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(dir_ + "/game/dat/en.po line 2"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir_ + "/frame-30.png"));
  const RunResult bad = RunKv("--headless --ticks 1 --lang fr");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--lang: 'fr' is not ja or en"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace kv::e2e
