#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "run_kv.h"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

// An 880 Hz tone, 16-bit mono at 22050 Hz, as the firearms' sound.
std::string ToneWav() {
  std::string data;
  for (int i = 0; i < 2000; ++i) {
    const int s = int(12000 * std::sin(2 * M_PI * 880 * i / 22050.0));
    data += char(s & 0xFF);
    data += char((s >> 8) & 0xFF);
  }
  auto le = [](std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xFF);
    return s;
  };
  const std::string body = "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) +
                           le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(data.size(), 4) + data;
  return "RIFF" + le(body.size(), 4) + body;
}

// Milliseconds into a 44100 Hz 16-bit stereo WAV of the first loud frame; -1 if none.
double FirstLoudMs(const std::string& wav) {
  for (std::size_t at = 44; at + 4 <= wav.size(); at += 4) {
    std::int16_t left;
    std::memcpy(&left, wav.data() + at, 2);
    if (std::abs(left) > 500) return double(at - 44) / 4 * 1000 / 44100;
  }
  return -1;
}

// The game folder with the generated pictures and a dat/ folder holding only
// the shipped settings and the firearms' tone.
class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir();
    fs::create_directories(dir_ + "/game/dat");
    fs::create_directory_symlink(fs::path(KV_GAME_DIR) / "cg", dir_ + "/game/cg");
    fs::copy_file(fs::path(KV_GAME_DIR) / "dat" / "name.dat", dir_ + "/game/dat/name.dat");
    fs::copy_file(fs::path(KV_SOURCE_DIR) / "dat" / "MIXER.INI", dir_ + "/game/dat/MIXER.INI");
    for (const char* f : {"gun.wav", "m700.wav", "p220.wav"}) Put(f, ToneWav());
    WriteText(dir_ + "/s.txt", "3 key 13\n6 key 13\n7 up 0 0 left\n40 down 300 200 left\n41 up 300 200 left\n");
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Put(const std::string& name, const std::string& bytes) { WriteText(dir_ + "/game/dat/" + name, bytes); }

  // One run of 50 ticks; the audio file's bytes, the state dump in *dump
  // and the sound log in *log.
  std::string Run(std::string* dump, std::string* log = nullptr) {
    const std::string save = dir_ + "/save" + std::to_string(++runs_);
    const RunResult r = RunKv("--headless --seed 3 --ticks 50 --data " + dir_ + "/game --save-dir " + save +
                              " --script " + dir_ + "/s.txt --audio-out " + dir_ + "/out.wav --dump-state " +
                              dir_ + "/st.json --sound-log " + dir_ + "/sound.log");
    EXPECT_EQ(r.status, 0) << r.err;
    *dump = Slurp(dir_ + "/st.json");
    if (log) *log = Slurp(dir_ + "/sound.log");
    return Slurp(dir_ + "/out.wav");
  }

  std::string dir_;
  int runs_ = 0;
};

TEST_F(Sound, ShotIsHeardAtOnceAndRunsRepeatExactly) {
  std::string dump, log;
  const std::string wav = Run(&dump, &log);
  const std::size_t shot = dump.find("\"channel\":2,\"file\":\"gun.wav\",\"clock_ms\":");
  ASSERT_NE(shot, std::string::npos) << dump;
  const double fired_ms = std::stod(dump.substr(dump.find("clock_ms\":", shot) + 10));
  const double heard_ms = FirstLoudMs(wav);
  EXPECT_GE(heard_ms, fired_ms);
  EXPECT_LE(heard_ms, fired_ms + 50);
  EXPECT_EQ(JsonValue(dump, "rate"), "44100");
  EXPECT_EQ(JsonValue(dump, "underruns"), "0");
  // The sound log says the same: asked for then, heard from then, for as
  // long as the sound lasts (2000 samples at 22050 a second).
  const std::size_t logged = log.find("\"file\": \"gun.wav\", \"request_ms\": " + std::to_string(int(fired_ms)) + ",");
  ASSERT_NE(logged, std::string::npos) << log;
  const double start_ms = std::stod(log.substr(log.find("\"start_ms\": ", logged) + 12));
  const double end_ms = std::stod(log.substr(log.find("\"end_ms\": ", logged) + 10));
  EXPECT_NEAR(start_ms, heard_ms, 1.5);
  EXPECT_NEAR(end_ms - start_ms, 2000 * 1000 / 22050.0, 1.5);

  std::string again;
  EXPECT_EQ(Run(&again), wav);
}

TEST_F(Sound, BrokenOrMissingFilesLeaveTheGameSilentThere) {
  const std::string cut = ToneWav().substr(0, 60);
  struct Case {
    const char* what;
    std::function<void()> spoil;
    bool heard;
  } cases[] = {
      {"settings file garbage", [&] { Put("MIXER.INI", std::string("\0\xFF[default\nWaveBlocks=x", 24)); }, true},
      {"settings file gone", [&] { fs::remove(dir_ + "/game/dat/MIXER.INI"); }, true},
      {"sound cut short", [&] { for (const char* f : {"gun.wav", "m700.wav", "p220.wav"}) Put(f, cut); }, false},
      {"sound gone", [&] { for (const char* f : {"gun.wav", "m700.wav", "p220.wav"}) fs::remove(dir_ + "/game/dat/" + f); }, false},
  };
  for (const Case& c : cases) {
    c.spoil();
    std::string dump;
    EXPECT_EQ(FirstLoudMs(Run(&dump)) >= 0, c.heard) << c.what;
  }
}

}  // namespace
}  // namespace kv::e2e
