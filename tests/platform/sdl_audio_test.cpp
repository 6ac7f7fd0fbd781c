// The real SDL audio device under SDL's disk driver, which plays in real
// time into a file: what the mixer hands over is heard whole, whatever the
// pauses between sounds and however long the game thread stalls.
#include "platform/audio/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "sound/mixer.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<Wave> Level(int length, std::uint8_t level) {
  auto w = std::make_unique<Wave>();
  w->data.assign(length, level);
  return w;
}

std::string ShippedSettings() {
  std::ifstream in(fs::path(KV_SOURCE_DIR) / "dat" / "MIXER.INI");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = (fs::temp_directory_path() / ("kv-sdl-audio-" + std::to_string(getpid()) + ".raw")).string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  }
  void TearDown() override {
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::remove(out_);
  }

  // Waits `ms`, handing the device's notices to the mixer as the window's
  // loop does.
  static void Pump(SdlAudio& audio, Uint64 ms) {
    const Uint64 until = SDL_GetTicks64() + ms;
    SDL_Event e;
    while (SDL_GetTicks64() < until) {
      if (SDL_WaitEventTimeout(&e, 2) && e.type == audio.NoticeEvent()) audio.DeliverNotices();
    }
  }

  // Frames of the device's output at each level of the mixer's bytes.
  std::map<int, int> FramesByLevel() const {
    std::ifstream in(out_, std::ios::binary);
    std::map<int, int> frames;
    std::int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) ++frames[frame[0] / 256 + 128];
    return frames;
  }

  std::string out_;
};

// Each sound at its own level, so the output shows how much of it was heard.
struct Shot {
  int channel, length;
  std::uint8_t level;
  int pause_ms;  // pumping after it; 0: the next is asked for at once
  int stall_ms;  // the game thread not answering, from 30 ms in
};

TEST_F(SdlAudioTest, EverySoundIsPlayedWholeThroughPausesRunsAndStalls) {
  const std::string shipped = ShippedSettings();
  struct Run {
    const char* what;
    std::string ini;
    std::vector<Shot> shots;
    bool stalls;
  } runs[] = {
      {"the shipped settings", shipped,
       {{2, 6000, 150, 100, 0}, {2, 6000, 156, 300, 0}, {2, 6000, 162, 1000, 0},
        {1, 5000, 168, 0, 0}, {1, 5000, 174, 200, 0},  // asked for in one tick: one after the other
        {3, 13000, 180, 300, 150},                     // a stall longer than the buffers
        {2, 6000, 186, 200, 0}, {4, 4000, 192, 100, 0}},
       true},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    fs::remove(out_);
    std::vector<std::unique_ptr<Wave>> waves;
    int underruns = 0;
    {
      MusicSynth music;
      SdlAudio audio(music);
      ASSERT_TRUE(audio.Start()) << SDL_GetError();
      TSoundMixer mixer;
      mixer.Create(audio, IniFile(run.ini));
      mixer.SetActivated(true);
      mixer.SetChannels(31);
      ASSERT_EQ(mixer.Look().rate, 44100);
      for (const Shot& s : run.shots) {
        waves.push_back(Level(s.length, s.level));
        mixer.Play(s.channel, waves.back().get(), 0, 0);
        if (s.pause_ms == 0) continue;
        if (s.stall_ms > 0) {
          Pump(audio, 30);
          SDL_Delay(s.stall_ms);
        }
        Pump(audio, s.length * 1000 / 44100 + s.pause_ms);
      }
      const TSoundMixer::View end = mixer.Look();
      EXPECT_EQ(end.in_flight, 0);
      for (int q : end.queued) EXPECT_EQ(q, 0);
      underruns = end.underruns;
      mixer.Destroy();
    }
    const std::map<int, int> frames = FramesByLevel();
    for (const Shot& s : run.shots) {
      const auto heard = frames.find(s.level);
      // The mixer ends a sound on its last byte, which is never heard.
      EXPECT_EQ(heard == frames.end() ? 0 : heard->second, s.length - 1) << "level " << int(s.level);
    }
    if (run.stalls) {
      EXPECT_GE(underruns, 1);
    }
  }
}

}  // namespace
}  // namespace kv
