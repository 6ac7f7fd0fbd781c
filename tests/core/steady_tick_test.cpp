#include <gtest/gtest.h>

#include <cstdint>

#include "core/main_window.h"
#include "support/allocation_count.h"
#include "support/busy_fight.h"
#include "support/test_game.h"

namespace kv::test {
namespace {

// A mission tick takes no memory from the heap once it has warmed up, in an
// ordinary fight and in the busiest one: the game's own work, its drawing
// (text and wide pens included) and its sounds, with the drawing done and
// with it left out as a run that saves no picture leaves it out.
TEST(SteadyTick, AllocatesNothingOnceWarm) {
  struct Case {
    const char* fight;
    void (*start)(Game&);
    void (*tick)(Game&);
  };
  const Case cases[] = {{"ordinary", StartOrdinaryFight, OrdinaryFightTick},
                        {"busiest", StartBusyFight, BusyFightTick}};
  for (const Case& k : cases) {
    for (const bool drawn : {true, false}) {
      TestGame t;
      if (!drawn) SkipDrawing(t.g());
      k.start(t.g());
      for (int i = 0; i < 300; ++i) k.tick(t.g());
      const int frame = t.g().FrameCounter;
      const std::uint64_t before = AllocationsSoFar();
      for (int i = 0; i < 100; ++i) k.tick(t.g());
      EXPECT_EQ(AllocationsSoFar() - before, 0u) << k.fight << (drawn ? ", drawn" : ", not drawn");
      EXPECT_EQ(t.g().FrameCounter, (frame + 100) % 1000) << k.fight;  // the ticks did run
    }
  }
}

}  // namespace
}  // namespace kv::test
