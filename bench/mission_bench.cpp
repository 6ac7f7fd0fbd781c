// What one tick of the game costs: the whole mission frame with its actors
// and effects, and the player's bullet hit test.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/frame_loop.h"
#include "core/game.h"
#include "core/main_window.h"
#include "core/mission_start.h"
#include "platform/hosts.h"
#include "scene/effect_table.h"
#include "scene/shots.h"

namespace {

struct BenchGame {
  BenchGame() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-bench-XXXXXX").string();
    save_dir = mkdtemp(pattern.data());
    form.SetHost(&host);
    game = std::make_unique<kv::Game>(form, kv::GamePaths{KV_GAME_DIR, save_dir});
    game->rng.Seed(1);
    game->seeded = true;
    kv::BindHandlers(*game);
    std::string error;
    if (!kv::FormCreate(*game, &error)) std::abort();
    game->ScreenMode = 0;
    kv::StartMission(*game);
  }
  ~BenchGame() { std::filesystem::remove_all(save_dir); }
  kv::Form form;
  kv::HeadlessHost host{form};
  std::string save_dir;
  std::unique_ptr<kv::Game> game;
};

void BM_MissionTick(benchmark::State& state) {
  BenchGame b;
  kv::Game& g = *b.game;
  for (auto _ : state) {
    // Keep explosions and smoke in the air, as in a busy fight.
    if (g.FrameCounter % 10 == 0) kv::SpawnText(g, 300, 300, 147, "20");
    if (g.FrameCounter % 10 == 5) kv::SpawnText(g, 200, 280, 146, "20");
    g.actors[0].hp = g.actors[0].hp_max;
    kv::Timer1Timer(g);
  }
}
BENCHMARK(BM_MissionTick)->Unit(benchmark::kMicrosecond);

void BM_ShotHitTestMiss(benchmark::State& state) {
  BenchGame b;
  for (auto _ : state) kv::ShotHitTest(*b.game, 5, 150);
}
BENCHMARK(BM_ShotHitTestMiss)->Unit(benchmark::kMicrosecond);

}  // namespace
