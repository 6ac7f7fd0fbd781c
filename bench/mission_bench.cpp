// What one tick of the game costs, and what it allocates: the busiest
// mission tick the game meets, an ordinary one, the player's bullet hit test
// and the start of a headless game up to its first picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "base/game.h"
#include "combat/shot_hits.h"
#include "core/frame_loop.h"
#include "core/main_window.h"
#include "platform/host/hosts.h"
#include "sound/sound.h"
#include "support/allocation_count.h"
#include "support/busy_fight.h"

namespace {

// Long enough for every effect kind of the busy fight to have come round.
constexpr int kWarmUpTicks = 300;

struct BenchGame {
  BenchGame() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-bench-XXXXXX").string();
    save_dir = mkdtemp(pattern.data());
    form.SetHost(&host);
    game = kv::MakeGame(form, sound, kv::GamePaths{KV_GAME_DIR, save_dir});
    game->rng.Seed(1);
    game->seeded = true;
    kv::BindHandlers(*game);
    std::string error;
    if (!kv::FormCreate(*game, &error)) std::abort();
  }
  ~BenchGame() { std::filesystem::remove_all(save_dir); }
  kv::Form form;
  kv::HeadlessHost host{form};
  kv::SoundSystem sound;  // after the host: its mixer plays on the host's device
  std::string save_dir;
  std::unique_ptr<kv::Game> game;
};

// Times the tick after warm-up and reports the heap allocations per tick.
template <void (*Start)(kv::Game&), void (*Tick)(kv::Game&)>
void MissionTick(benchmark::State& state) {
  BenchGame b;
  kv::Game& g = *b.game;
  Start(g);
  for (int i = 0; i < kWarmUpTicks; ++i) Tick(g);
  const std::uint64_t before = kv::test::AllocationsSoFar();
  for (auto _ : state) Tick(g);
  state.counters["allocs_per_tick"] = benchmark::Counter(
      double(kv::test::AllocationsSoFar() - before), benchmark::Counter::kAvgIterations);
}

void BM_BusiestMissionTick(benchmark::State& state) {
  MissionTick<kv::test::StartBusyFight, kv::test::BusyFightTick>(state);
}
BENCHMARK(BM_BusiestMissionTick)->Unit(benchmark::kMicrosecond);

void BM_OrdinaryMissionTick(benchmark::State& state) {
  MissionTick<kv::test::StartOrdinaryFight, kv::test::OrdinaryFightTick>(state);
}
BENCHMARK(BM_OrdinaryMissionTick)->Unit(benchmark::kMicrosecond);

// A shot into the crowd of the busy fight that hits nothing.
void BM_ShotHitTestMiss(benchmark::State& state) {
  BenchGame b;
  kv::test::StartBusyFight(*b.game);
  for (auto _ : state) kv::ShotHitTest(*b.game, 5, 150);
}
BENCHMARK(BM_ShotHitTestMiss)->Unit(benchmark::kMicrosecond);

// From nothing to the title picture: the window's start-up and its first tick.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    BenchGame b;
    kv::ScreenTick(*b.game);
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
