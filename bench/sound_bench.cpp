// How late a shot is heard: from the PlayWave call to the shot's first sample
// at the audio device, with the mixer's default settings and with the
// shipped MIXER.INI, on an idle mixer and while another channel plays. The
// reported time of each case is that latency (manual time), on the virtual
// device of headless runs and on SDL's device (the "disk" driver, which
// plays in real time into a file).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/music_synth.h"
#include "platform/audio/sdl_audio.h"
#include "platform/audio/virtual_audio.h"
#include "sound/mixer.h"
#include "support/allocation_count.h"

namespace {

namespace fs = std::filesystem;

// The shot at full level over a quiet background: only the shot reaches
// the top of the 16-bit range.
std::unique_ptr<kv::Wave> Level(int length, std::uint8_t level) {
  auto w = std::make_unique<kv::Wave>();
  w->data.assign(length, level);
  return w;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The MIXER.INI the game ships.
std::string ShippedIni() { return Slurp(std::string(KV_GAME_DIR) + "/dat/MIXER.INI"); }

kv::IniFile Settings(const benchmark::State& state) {
  return state.range(0) ? kv::IniFile(ShippedIni()) : kv::IniFile();
}

// Seconds into a 16-bit stereo 44100 Hz stream of the shot's first frame.
double ShotSeconds(const std::string& bytes, std::size_t header) {
  for (std::size_t at = header; at + 4 <= bytes.size(); at += 4) {
    std::int16_t left;
    std::memcpy(&left, bytes.data() + at, 2);
    if (left >= 30000) return double(at - header) / 4 / 44100;
  }
  return 1e9;
}

std::string TempFile(const char* name) { return (fs::temp_directory_path() / name).string(); }

void BM_ShotLatencyHeadless(benchmark::State& state) {
  const std::string out = TempFile("kv-bench-latency.wav");
  int round = 0;
  for (auto _ : state) {
    kv::MusicSynth music;
    kv::VirtualAudio audio(music);
    std::string error;
    if (!audio.WriteTo(out, &error)) std::abort();
    kv::TSoundMixer mixer;
    mixer.Create(audio, Settings(state));
    mixer.SetActivated(true);
    mixer.SetChannels(31);
    auto background = Level(100000, 140), shot = Level(4000, 255);
    if (state.range(1)) mixer.Play(0, background.get(), kv::TSoundMixer::kForever, 0);
    // Fire at a different point of the buffers each round.
    const std::int64_t fired_ms = 1000 + (round++ * 37) % 90;
    audio.AdvanceTo(fired_ms);
    mixer.Play(2, shot.get(), 0, 0);
    audio.AdvanceTo(fired_ms + 1000);
    mixer.Destroy();
    audio.Finish();
    state.SetIterationTime(ShotSeconds(Slurp(out), 44) - fired_ms / 1000.0);
  }
  fs::remove(out);
}
BENCHMARK(BM_ShotLatencyHeadless)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"shipped_ini", "busy"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Waits `ms`, handing the device's notices to the mixer as the game's loop does.
void Pump(kv::SdlAudio& audio, Uint64 ms) {
  const Uint64 until = SDL_GetTicks64() + ms;
  SDL_Event e;
  while (SDL_GetTicks64() < until) {
    if (SDL_WaitEventTimeout(&e, 2) && e.type == audio.NoticeEvent()) audio.DeliverNotices();
  }
}

void BM_ShotLatencySdl(benchmark::State& state) {
  const std::string out = TempFile("kv-bench-latency.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    state.SkipWithError("no SDL events");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    double fired = 0;
    {
      kv::MusicSynth music;
      kv::SdlAudio audio(music);
      const Uint64 opened = SDL_GetPerformanceCounter();
      if (!audio.Start()) {
        state.SkipWithError("no SDL audio device");
        break;
      }
      kv::TSoundMixer mixer;
      mixer.Create(audio, Settings(state));
      mixer.SetActivated(true);
      mixer.SetChannels(31);
      auto background = Level(100000, 140), shot = Level(4000, 255);
      if (state.range(1)) mixer.Play(0, background.get(), kv::TSoundMixer::kForever, 0);
      Pump(audio, 150 + (round++ * 37) % 90);
      fired = double(SDL_GetPerformanceCounter() - opened) / double(SDL_GetPerformanceFrequency());
      mixer.Play(2, shot.get(), 0, 0);
      Pump(audio, 250);
      mixer.Destroy();
    }
    state.SetIterationTime(ShotSeconds(Slurp(out), 0) - fired);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  fs::remove(out);
}
BENCHMARK(BM_ShotLatencySdl)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"shipped_ini", "busy"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// What mixing costs: one buffer of four channels summed; "allocations"
// counts the heap allocations per buffer (none).
void BM_MixFourChannels(benchmark::State& state) {
  kv::MusicSynth music;
  kv::VirtualAudio audio(music);
  kv::TSoundMixer mixer;
  mixer.Create(audio, kv::IniFile(ShippedIni()));
  mixer.SetActivated(true);
  mixer.SetChannels(31);
  auto a = Level(1 << 20, 140), b = Level(1 << 20, 100), c = Level(1 << 20, 200), d = Level(1 << 20, 90);
  for (int ch = 0; ch < 4; ++ch) mixer.Play(ch, (ch == 0 ? a : ch == 1 ? b : ch == 2 ? c : d).get(), kv::TSoundMixer::kForever, 0);
  std::int64_t ms = 0;
  const std::uint64_t before = kv::test::AllocationsSoFar();
  for (auto _ : state) {
    ms += 12;  // about one buffer of 512 bytes at 44100 a second
    audio.AdvanceTo(ms);
  }
  state.counters["allocations"] = benchmark::Counter(
      double(kv::test::AllocationsSoFar() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MixFourChannels);

// What the music costs: the game-over music rendered for one buffer's time
// (about 12 ms); under 2% of a core is under 240 us here.
void BM_MusicForOneBuffer(benchmark::State& state) {
  kv::MusicSynth music;
  music.SetDevice();
  if (!music.LoadFile(std::string(KV_GAME_DIR) + "/dat/gameover.mid")) {
    state.SkipWithError("no soundfont or no gameover.mid");
    return;
  }
  music.Play();
  std::int16_t out[2 * 529];
  for (auto _ : state) {
    std::memset(out, 0, sizeof out);
    music.RenderAdd(out, 529);
  }
}
BENCHMARK(BM_MusicForOneBuffer);

}  // namespace
