#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "run_kv.h"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

std::string Le(std::uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

// A WAV file of `data` in the given format, with a plain or an extensible
// format chunk (whose sub-format is PCM).
std::string Wav(int rate, int bits, const std::string& data, bool extensible = false) {
  const int align = bits / 8;
  std::string fmt = Le(extensible ? 0xFFFE : 1, 2) + Le(1, 2) + Le(rate, 4) + Le(rate * align, 4) + Le(align, 2) +
                    Le(bits, 2);
  if (extensible) {
    fmt += Le(22, 2) + Le(bits, 2) + Le(4, 4) + Le(1, 2) +
           std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  const std::string body = "WAVEfmt " + Le(fmt.size(), 4) + fmt + "data" + Le(data.size(), 4) + data;
  return "RIFF" + Le(body.size(), 4) + body;
}

// An 880 Hz tone, 16-bit mono at 22050 Hz, as the firearms' sound.
std::string ToneWav(bool extensible = false) {
  std::string data;
  for (int i = 0; i < 2000; ++i) {
    const int s = int(12000 * std::sin(2 * M_PI * 880 * i / 22050.0));
    data += char(s & 0xFF);
    data += char((s >> 8) & 0xFF);
  }
  return Wav(22050, 16, data, extensible);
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
class Sound : public InTempFolder {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ + "/game/dat");
    fs::create_directory_symlink(fs::path(KV_GAME_DIR) / "cg", dir_ + "/game/cg");
    fs::copy_file(fs::path(KV_GAME_DIR) / "dat" / "name.dat", dir_ + "/game/dat/name.dat");
    fs::copy_file(fs::path(KV_SOURCE_DIR) / "dat" / "MIXER.INI", dir_ + "/game/dat/MIXER.INI");
    for (const char* f : {"gun.wav", "m700.wav", "p220.wav"}) Put(f, ToneWav());
    WriteText(dir_ + "/s.txt", "3 key 13\n6 key 13\n7 up 0 0 left\n40 down 300 200 left\n41 up 300 200 left\n");
  }
  void Put(const std::string& name, const std::string& bytes) { WriteText(dir_ + "/game/dat/" + name, bytes); }

  // One run of 50 ticks; the audio file's bytes, the state dump in *dump,
  // what the game said on standard error in *err and the sound log in *log.
  // `settings` goes into the save folder's settings file.
  std::string Run(std::string* dump, std::string* err = nullptr, const std::string& more = "",
                  const std::string& settings = "", std::string* log = nullptr) {
    const std::string save = dir_ + "/save" + std::to_string(++runs_);
    fs::create_directories(save);
    if (!settings.empty()) WriteText(save + "/settings.txt", settings);
    const RunResult r = RunKv("--headless --seed 3 --ticks 50 --data " + dir_ + "/game --save-dir " + save +
                              " --script " + dir_ + "/s.txt --audio-out " + dir_ + "/out.wav --dump-state " +
                              dir_ + "/st.json --sound-log " + dir_ + "/sound.log " + more);
    EXPECT_EQ(r.status, 0) << r.err;
    *dump = Slurp(dir_ + "/st.json");
    if (err) *err = r.err;
    if (log) *log = Slurp(dir_ + "/sound.log");
    return Slurp(dir_ + "/out.wav");
  }

  int runs_ = 0;
};

TEST_F(Sound, ShotIsHeardAtOnceAndRunsRepeatExactly) {
  std::string dump, log;
  const std::string wav = Run(&dump, nullptr, "", "", &log);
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

// The volume scales the sound after the mix: each sample is the full
// volume's sample scaled, so the mix itself is untouched.
TEST_F(Sound, VolumeScalesTheMixedEffects) {
  std::string dump;
  const std::string full = Run(&dump);
  const struct {
    const char* more;
    const char* settings;
    int volume;
  } cases[] = {
      {"--volume 50", "", 50},
      {"", "volume=25\nmusic_volume=0\n", 25},
      {"--volume 80", "volume=25\n", 80},  // the option wins over the file
      {"--volume 0", "", 0},
  };
  for (const auto& c : cases) {
    const std::string wav = Run(&dump, nullptr, c.more, c.settings);
    ASSERT_EQ(wav.size(), full.size()) << c.more << c.settings;
    int loud = 0, off = 0;
    for (std::size_t at = 44; at + 2 <= wav.size(); at += 2) {
      std::int16_t a, b;
      std::memcpy(&a, full.data() + at, 2);
      std::memcpy(&b, wav.data() + at, 2);
      if (std::abs(a) > 5000) ++loud;
      if (b != a * c.volume / 100) ++off;
    }
    EXPECT_GT(loud, 1000);  // the shot was heard
    EXPECT_EQ(off, 0) << c.more << " " << c.settings;
  }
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

TEST_F(Sound, ExtensiblePcmIsHeard) {
  for (const char* f : {"gun.wav", "m700.wav", "p220.wav"}) Put(f, ToneWav(true));
  std::string dump;
  EXPECT_GE(FirstLoudMs(Run(&dump)), 0);
}

// Each refused file is named once with its reason, however often it is
// played; the game plays on and hears nothing of it.
TEST_F(Sound, RefusedFilesAreNamedOnceEach) {
  const struct {
    const char* file;
    std::string bytes;
    const char* reason;
  } refused[] = {
      {"gun.wav", Wav(22050, 24, std::string(300, 'x')), "File format not supported"},
      {"p220.wav", ToneWav().substr(0, 60), "Failed to read data chunk"},
      {"MIXER.INI", std::string(100000, ';'), "at most 64 KiB"},
  };
  for (const auto& r : refused) Put(r.file, r.bytes);
  // The shot of the script twice more on the refused sound.
  WriteText(dir_ + "/s.txt", "3 key 13\n6 key 13\n7 up 0 0 left\n20 down 300 200 left\n21 up 300 200 left\n"
                            "30 down 300 200 left\n31 up 300 200 left\n40 down 300 200 left\n41 up 300 200 left\n");
  std::string dump, err;
  Run(&dump, &err);
  for (const auto& r : refused) {
    const std::string path = dir_ + "/game/dat/" + r.file;
    const std::size_t at = err.find(path);
    ASSERT_NE(at, std::string::npos) << r.file << ": " << err;
    EXPECT_EQ(err.find(path, at + 1), std::string::npos) << r.file << " named twice: " << err;
    EXPECT_NE(err.find(r.reason, at), std::string::npos) << err;
  }
  EXPECT_NE(dump.find("\"file\":\"gun.wav\""), std::string::npos) << "the game still asked for the shot";
}

// A tiny file declaring 1 Hz grows 44,100-fold at the mixer's rate: one
// such sound fits the budget of all sounds, the next is refused by name.
TEST_F(Sound, SoundsTogetherStayWithinTheirBudget) {
  const std::string one_hertz = Wav(1, 8, std::string(1406, char(0x90)));
  for (const char* f : {"gun.wav", "m700.wav", "p220.wav"}) Put(f, one_hertz);
  std::string dump, err;
  Run(&dump, &err);
  const std::string gun = dir_ + "/game/dat/gun.wav", m700 = dir_ + "/game/dat/m700.wav";
  const std::string p220 = dir_ + "/game/dat/p220.wav";
  const int named = int(err.find(gun) != std::string::npos) + int(err.find(m700) != std::string::npos) +
                    int(err.find(p220) != std::string::npos);
  EXPECT_EQ(named, 2) << err;
  EXPECT_NE(err.find("all sounds together 64 MiB"), std::string::npos) << err;
}

// The game over's music with a soundfont the synthesiser refuses (its
// first presets overwritten): the run ends as ever, the soundfont named,
// nothing left behind that the sanitizer build reports.
TEST(Music, ABrokenSoundfontEndsTheRunAsEver) {
  const std::string system_font = "/usr/share/sounds/sf2/default-GM.sf2";
  if (!fs::exists(system_font)) GTEST_SKIP() << "no system soundfont";
  const std::string dir = MakeTempDir();
  std::string font = Slurp(system_font);
  font.replace(font.find("pdta") + 4 + 16, 40, 40, '\xFF');
  WriteText(dir + "/broken.sf2", font);
  const RunResult r = RunKv("--headless --seed 1 --ticks 740 --script " + std::string(KV_SOURCE_DIR) +
                            "/tests/replays/game_over.script --data " + KV_GAME_DIR + " --save-dir " + dir +
                            "/save --soundfont " + dir + "/broken.sf2");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("the synthesiser could not load the soundfont " + dir + "/broken.sf2"), std::string::npos)
      << r.err;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kv::e2e
