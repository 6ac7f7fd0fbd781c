#include "platform/audio/music_synth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/files/files.h"
#include "support/test_game.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSystemSoundfont = "/usr/share/sounds/sf2/default-GM.sf2";

std::string Be(std::uint32_t v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

// One note and the end of the track.
std::string OneNoteMidi() {
  const std::string track("\x00\x90\x3C\x64\x60\x80\x3C\x00\x00\xFF\x2F\x00", 12);
  return "MThd" + Be(6, 4) + Be(0, 2) + Be(1, 2) + Be(96, 2) + "MTrk" + Be(track.size(), 4) + track;
}

class Music : public ::testing::Test {
 protected:
  ~Music() override { fs::remove_all(dir_); }
  std::string Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    return dir_ + "/" + name;
  }
  // What the player said on standard error while it loaded `midi` (true
  // in *played when the music can play).
  std::string Load(const std::string& soundfont, const std::string& midi, bool* played = nullptr) {
    MusicSynth music;
    music.SetSoundfont(soundfont);
    music.SetDevice();
    testing::internal::CaptureStderr();
    const bool ok = music.LoadFile(midi);
    const std::string told = testing::internal::GetCapturedStderr();
    if (played) *played = ok;
    return told;
  }
  std::string dir_ = test::MakeTempDir();
};

TEST_F(Music, RefusedSoundfontsAndMusicAreNamedWithTheirReason) {
  const std::string midi = Put("tune.mid", OneNoteMidi());
  const std::string cut = Put("cut.sf2", std::string("RIFF\x08\0\0\0sfbkLIST", 16));
  const std::string huge = Put("huge.sf2", "RIFF");
  fs::resize_file(huge, std::uintmax_t(1) << 30);  // sparse
  const struct {
    std::string soundfont, why;
  } cases[] = {
      {dir_ + "/none.sf2", "cannot open " + dir_ + "/none.sf2"},
      {cut, cut + ": a chunk of the soundfont is cut short"},
      {huge, huge + " is too large (1073741824 bytes; at most 192 MiB for a soundfont)"},
  };
  for (const auto& c : cases) {
    bool played = true;
    const std::string told = Load(c.soundfont, midi, &played);
    EXPECT_FALSE(played) << c.soundfont;
    EXPECT_NE(told.find(c.why), std::string::npos) << told;
  }
  // A MIDI file cut short is named once however often it is asked for; a
  // missing one is silence without a word, as ever.
  const std::string short_midi = Put("short.mid", OneNoteMidi().substr(0, 30));
  MusicSynth music;
  music.SetSoundfont(cut);
  testing::internal::CaptureStderr();
  music.SetDevice();  // the soundfont loads from here on, and is named then
  EXPECT_FALSE(music.LoadFile(short_midi));
  EXPECT_FALSE(music.LoadFile(short_midi));
  EXPECT_FALSE(music.LoadFile(dir_ + "/none.mid"));
  const std::string told = testing::internal::GetCapturedStderr();
  const std::string line = "kv: no music: " + short_midi + " is not a whole Standard MIDI File\n";
  const std::size_t at = told.find(line);
  ASSERT_NE(at, std::string::npos) << told;
  EXPECT_EQ(told.find(short_midi, at + line.size()), std::string::npos) << told;
  EXPECT_EQ(told.find("none.mid"), std::string::npos) << told;
}

// The system's soundfont with 40 bytes changed in its presets and samples:
// whether the synthesiser takes it or not, it leaves nothing behind that
// the sanitizer build reports at exit, and every word it says goes through
// the game's notes.
TEST_F(Music, ABrokenSoundfontCostsNothing) {
  if (!fs::exists(kSystemSoundfont)) GTEST_SKIP() << "no system soundfont";
  std::string font;
  ASSERT_TRUE(ReadWholeFile(kSystemSoundfont, std::size_t(64) << 20, &font, nullptr));
  const std::size_t pdta = font.find("pdta"), shdr = font.find("shdr");
  ASSERT_NE(pdta, std::string::npos);
  ASSERT_NE(shdr, std::string::npos);
  const std::string midi = Put("tune.mid", OneNoteMidi());
  std::mt19937 random(20);
  for (int n = 0; n < 8; ++n) {
    std::string broken = font;
    if (n == 0) {
      // The first presets' numbers all 0xFF: the synthesiser refuses the
      // file and tries its other loader on it.
      broken.replace(pdta + 4 + 8 + 8, 40, 40, '\xFF');
    } else {
      const std::size_t from = n % 2 ? shdr + 8 : pdta + 4;
      const std::size_t at = from + random() % (broken.size() - from - 40);
      for (int i = 0; i < 40; ++i) broken[at + size_t(i)] = char(random());
    }
    bool played = true;
    const std::string told = Load(Put("broken.sf2", broken), midi, &played);
    if (n == 0) {
      EXPECT_FALSE(played);
      EXPECT_NE(told.find("kv: the synthesiser could not load the soundfont"), std::string::npos) << told;
    }
    EXPECT_EQ(told.find("** ("), std::string::npos) << "a library line of its own: " << told;
    std::size_t line = 0;
    for (std::size_t end; (end = told.find('\n', line)) != std::string::npos; line = end + 1) {
      EXPECT_EQ(told.compare(line, 4, "kv: "), 0) << told.substr(line, end - line);
    }
  }
}

}  // namespace
}  // namespace kv
