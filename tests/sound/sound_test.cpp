#include "sound/sound.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "base/game.h"
#include "core/main_window.h"
#include "platform/host/hosts.h"
#include "platform/audio/music_synth.h"
#include "platform/audio/virtual_audio.h"
#include "platform/files/text.h"
#include "scene/effect_table.h"
#include "sound_fixture.h"
#include "support/test_game.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// One note held for a while, as a Standard MIDI File.
std::string MakeMidi() {
  const std::string track("\x00\xC0\x00\x00\x90\x3C\x64\x83\x00\x80\x3C\x40\x00\xFF\x2F\x00", 16);
  return std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14) + "MTrk" +
         std::string("\0\0\0", 3) + char(track.size()) + track;
}

// A game on the headless host whose dat/ folder holds only what a test puts
// there; the window's start-up is not run, only its sound steps.
class SoundTest : public ::testing::Test {
 protected:
  SoundTest() : dir_(MakeTempDir()) {
    fs::create_directories(dir_ + "/dat");
    form_.SetHost(&host_);
  }
  ~SoundTest() override { fs::remove_all(dir_); }

  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/dat/" + name, std::ios::binary) << bytes;
  }
  Game& Start() {
    game_ = MakeGame(form_, sound_, GamePaths{dir_, dir_});
    OpenSoundSlots(*game_);
    MidiSetDevice(*game_, -1, 0);
    return *game_;
  }
  int Queued(int channel) { return game_->sound.Mixer1.Look().queued[channel]; }

  std::string dir_;
  Form form_;
  HeadlessHost host_{form_};
  SoundSystem sound_;
  std::unique_ptr<Game> game_;
};

TEST_F(SoundTest, EachSoundPlaysOnItsChannelAndMissingOnesAreSilent) {
  Put("1.wav", MakeWav(1, 11025, 8, std::string(4000, 'a')));
  Put("gun.wav", MakeWav(1, 22050, 16, std::string(8000, '\x10')));
  Put("bad.wav", "RIFF....WAVEjunk");
  Game& g = Start();
  for (const Wave* slot : g.sound.slots) ASSERT_NE(slot, nullptr);
  EXPECT_EQ(g.sound.Mixer1.Look().channels_open, 31);

  PlayWave(g, 2, "gun.wav");
  PlayWave(g, 2, "gun.wav");  // queued behind the first
  PlayWave(g, 4, "gun.wav");  // the same file on another channel plays at once
  PlayWave(g, 1, "none.wav");
  PlayWave(g, 3, "bad.wav");
  EXPECT_EQ(Queued(2), 2);
  EXPECT_EQ(Queued(4), 1);
  EXPECT_EQ(Queued(1), 0);
  EXPECT_EQ(Queued(3), 0);
  EXPECT_TRUE(g.sound.Requested("none.wav"));
  EXPECT_EQ(g.sound.slots[2], g.sound.slots[4]);

  CloseSoundSlots(g);
  EXPECT_FALSE(g.sound.Mixer1.Created());
  for (const Wave* slot : g.sound.slots) EXPECT_EQ(slot, nullptr);
}

// The game's own sound files are read as the slots open, none in the middle
// of a fight: one removed from the disk afterwards still plays. Other files
// in the folder, however many, take no slot from them.
TEST_F(SoundTest, TheGamesOwnSoundsAreLoadedWhenTheSlotsOpen) {
  Put("1.wav", MakeWav(1, 11025, 8, std::string(4000, 'a')));
  for (int i = 0; i < 2 * SoundSystem::kLoadable; ++i) {
    Put("extra" + std::to_string(i) + ".wav", MakeWav(1, 11025, 8, std::string(100, 'b')));
  }
  for (const char* file : {"bom.wav", "track.wav", "miss3.wav"}) {
    Put(file, MakeWav(1, 22050, 16, std::string(8000, '\x10')));
  }
  Game& g = Start();
  for (const char* file : {"bom.wav", "track.wav", "miss3.wav", "extra0.wav"}) fs::remove(dir_ + "/dat/" + file);
  PlayWave(g, 2, "bom.wav");
  PlayWave(g, 3, "track.wav");
  PlayWave(g, 4, "miss3.wav");
  PlayWave(g, 1, "extra0.wav");
  EXPECT_EQ(Queued(2), 1);
  EXPECT_EQ(Queued(3), 1);
  EXPECT_EQ(Queued(4), 1);
  EXPECT_EQ(Queued(1), 0);
  CloseSoundSlots(g);
}

TEST_F(SoundTest, SettingsFileChoosesRateAndBuffers) {
  struct Case {
    const char* ini;  // nullptr: no file
    int rate, len, blocks;
  } cases[] = {
      {nullptr, 11025, 2048, 3},
      {"[default]\nSamplesPerSec=44\nWaveBlocks=2\nWaveBlockLen=512\n", 44100, 512, 2},
      {"\xFF\xFE[\0\0garbage", 11025, 2048, 3},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ + "/dat/MIXER.INI");
    if (c.ini) Put("MIXER.INI", c.ini);
    Game& g = Start();
    const auto m = g.sound.Mixer1.Look();
    EXPECT_TRUE(m.active);
    EXPECT_EQ(m.rate, c.rate);
    EXPECT_EQ(m.block_len, c.len);
    EXPECT_EQ(m.block_count, c.blocks);
    CloseSoundSlots(g);
  }
}

// The sound log: a line per request in the order asked for, with the game
// clock's times of its first and last sample heard; a request that cannot
// play is logged unheard.
TEST_F(SoundTest, SoundLogTellsWhenEachRequestWasHeard) {
  Put("1.wav", MakeWav(1, 11025, 8, std::string(4000, 'a')));
  Put("gun.wav", MakeWav(1, 44100, 8, std::string(4410, '\x90')));  // 100 ms
  Put("MIXER.INI", "[default]\nSamplesPerSec=44\nGoodWavePos=1\nWaveBlocks=2\nWaveBlockLen=512\n");
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  sound_.log = log;
  Game& g = Start();
  PlayWave(g, 2, "gun.wav");
  PlayWave(g, 2, "gun.wav");   // waits behind the first; the run ends as it plays
  PlayWave(g, 1, "none.wav");  // no such file
  PlayWave(g, 4, "gun.wav");   // behind the two buffers already mixed
  static_cast<VirtualAudio&>(host_.AudioDevice()).AdvanceTo(150);
  PlayWave(g, 3, "gun.wav");   // not yet mixed when the run ends
  FinishSoundLog(g);
  CloseSoundSlots(g);
  std::rewind(log);
  std::string lines;
  for (int c; (c = std::fgetc(log)) != EOF;) lines += char(c);
  std::fclose(log);
  EXPECT_EQ(lines,
            "{\"tick\": 0, \"channel\": 2, \"file\": \"gun.wav\", \"request_ms\": 0, \"start_ms\": 0, \"end_ms\": 99}\n"
            "{\"tick\": 0, \"channel\": 2, \"file\": \"gun.wav\", \"request_ms\": 0, \"start_ms\": 99, \"end_ms\": 162}\n"
            "{\"tick\": 0, \"channel\": 1, \"file\": \"none.wav\", \"request_ms\": 0, \"start_ms\": null, \"end_ms\": null}\n"
            "{\"tick\": 0, \"channel\": 4, \"file\": \"gun.wav\", \"request_ms\": 0, \"start_ms\": 23, \"end_ms\": 123}\n"
            "{\"tick\": 0, \"channel\": 3, \"file\": \"gun.wav\", \"request_ms\": 0, \"start_ms\": null, \"end_ms\": null}\n");
}

TEST_F(SoundTest, MuteLeavesTheGameSilent) {
  Put("1.wav", MakeWav(1, 11025, 8, "abcd"));
  std::string error;
  ASSERT_TRUE(host_.SetAudio(true, "", "", &error));
  Game& g = Start();
  PlayWave(g, 0, "1.wav");
  EXPECT_FALSE(g.sound.Mixer1.Look().active);
  EXPECT_TRUE(g.sound.Requested("1.wav"));
}

TEST_F(SoundTest, MusicCaptionsAndStops) {
  Put("white.mid", MakeMidi());
  Put("broken.mid", MakeMidi().substr(0, 30));  // cut short
  Game& g = Start();
  struct Case {
    const char* file;
    const char* caption;  // nullptr: none
    const char* music;    // the current music file afterwards, "" when none
    bool playing;
  } cases[] = {
      {"white.mid", "♪White Flush", "white.mid", true},
      {"not", nullptr, "white.mid", false},
      {"white.mid", "♪White Flush", "white.mid", true},
      {"", nullptr, "white.mid", false},
      {"purple.mid", "♪Purple pattern", "", false},  // missing: silence, caption all the same
      {"broken.mid", nullptr, "", false},
      {"gameover.mid", nullptr, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ClearEffects(g);
    PlayMusic(g, c.file);
    int captions = 0;
    for (int s = 0; s < kEffectSlots; ++s) {
      if (g.effects.Active[s] < 1) continue;
      ++captions;
      EXPECT_EQ(g.effects.Kind[s], 6);
      EXPECT_EQ(g.effects.PosX[s], -200);
      EXPECT_EQ(g.effects.PosY[s], 390);
      EXPECT_EQ(ToUtf8(g.effects.Text[s]), c.caption ? c.caption : "");
    }
    EXPECT_EQ(captions, c.caption ? 1 : 0);
    EXPECT_EQ(host_.Music().Playing(), c.playing);
    EXPECT_EQ(g.sound.music_file, c.music);
  }
  MidiFree(g);
  EXPECT_FALSE(host_.Music().Playing());
}

}  // namespace
}  // namespace kv::test
