#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/draw/png_files.h"
#include "run_kv.h"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

// What a frame is made from besides our own code: the pictures the
// generator drew (with a vector library, at build time) and the installed
// IPA font files. Their bytes are hashed; a golden frame holds only while
// they are the bytes it was drawn from.
std::string InputsFingerprint() {
  std::uint64_t hash = 1469598103934665603ull;
  const auto add = [&](const std::string& bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  };
  std::set<std::string> pictures;
  for (const auto& e : fs::directory_iterator(std::string(KV_GAME_DIR) + "/cg")) pictures.insert(e.path().string());
  for (const std::string& p : pictures) add(Slurp(p));
  for (const char* family : {"IPAPGothic", "IPAGothic"}) {
    std::string file;
    if (FILE* f = popen((std::string("fc-match -f '%{file}' ") + family).c_str(), "r")) {
      char buffer[512];
      while (fgets(buffer, sizeof buffer, f)) file += buffer;
      pclose(f);
    }
    add(Slurp(file));
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Whole frames of every kind of screen, drawn headless and held to the
// goldens under tests/goldens/frames pixel for pixel: the title, the
// difficulty screen, a result screen, the shop and a busy mission.
TEST(FrameGoldens, EveryScreenAsDrawn) {
  const std::string goldens = std::string(KV_SOURCE_DIR) + "/tests/goldens/frames";
  const std::string fingerprint = InputsFingerprint();
  const char* update = std::getenv("KV_UPDATE_GOLDENS");
  const bool updating = update && std::string(update) == "1";
  if (!updating && Slurp(goldens + "/inputs.txt") != fingerprint + "\n") {
    GTEST_SKIP() << "the generated pictures or the installed IPA fonts are not the ones the golden frames "
                    "were drawn from (the rasteriser and the text are tested on their own); "
                    "scripts/update-goldens redraws them here";
  }
  const std::string dir = MakeTempDir();
  struct Run {
    std::string args;
    std::set<int> shots;
    const char* names[3];
  } runs[] = {
      {"--seed 1 --ticks 3", {2}, {"title"}},
      {"--seed 1 --ticks 330 --script " + std::string(KV_SOURCE_DIR) + "/tests/replays/first_missions.script",
       {1, 330},
       {"difficulty", "result"}},
      {"--seed 3 --autoplay 3 --ticks 1300", {1200, 1300}, {"busy_mission", "shop"}},
  };
  for (const Run& run : runs) {
    std::string at;
    for (int t : run.shots) at += (at.empty() ? "" : ",") + std::to_string(t);
    const std::string out = dir + "/out";
    const RunResult r = RunKv("--headless --mute --data " + std::string(KV_GAME_DIR) + " --save-dir " + dir +
                              "/save " + run.args + " --shot-at " + at + " --shot-dir " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    int i = 0;
    for (int t : run.shots) {
      const std::string name = run.names[i++];
      const std::string drawn = out + "/frame-" + std::to_string(t) + ".png";
      if (updating) {
        fs::create_directories(goldens);
        fs::copy_file(drawn, goldens + "/" + name + ".png", fs::copy_options::overwrite_existing);
        continue;
      }
      PngPicture got, want;
      std::string error;
      ASSERT_TRUE(ReadPng(drawn, &got, &error)) << error;
      ASSERT_TRUE(ReadPng(goldens + "/" + name + ".png", &want, &error)) << error;
      EXPECT_TRUE(got.width == want.width && got.height == want.height && got.argb == want.argb)
          << name << " differs from its golden; compare " << drawn << " with tests/goldens/frames/" << name
          << ".png";
    }
    fs::remove_all(dir + "/save");
  }
  if (updating) WriteText(goldens + "/inputs.txt", fingerprint + "\n");
  if (!HasFailure()) fs::remove_all(dir);
}

// --tick-stats: one JSON object with the run's tick count and figures.
TEST(TickStats, ARunWritesItsTicksFigures) {
  const std::string dir = MakeTempDir();
  const RunResult r = RunKv("--headless --mute --data " + std::string(KV_GAME_DIR) + " --save-dir " + dir +
                            " --seed 3 --autoplay 0 --ticks 120 --shot-at 60 --shot-dir " + dir +
                            " --tick-stats " + dir + "/ticks.json");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string json = Slurp(dir + "/ticks.json");
  for (const char* key : {"ticks", "median_us", "p99_us", "max_us", "max_tick"})
    ASSERT_NE(JsonValue(json, key), "") << key << " in " << json;
  EXPECT_EQ(std::stoi(JsonValue(json, "ticks")), 120) << json;
  EXPECT_LE(std::stoi(JsonValue(json, "median_us")), std::stoi(JsonValue(json, "max_us")));
  const int max_tick = std::stoi(JsonValue(json, "max_tick"));
  EXPECT_TRUE(max_tick >= 1 && max_tick <= 120) << json;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kv::e2e
