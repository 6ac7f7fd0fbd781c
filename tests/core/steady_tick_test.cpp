#include <gtest/gtest.h>

#include <cstdint>

#include "platform/canvas.h"
#include "support/allocation_count.h"
#include "support/busy_fight.h"
#include "support/test_game.h"

namespace kv::test {
namespace {

// The game's own work in a mission tick takes no memory from the heap once
// it has warmed up, in an ordinary fight and in the busiest one. The pixels
// are left out (as a run that saves no picture leaves them out): the text
// engine under the drawing takes memory of its own.
TEST(SteadyTick, AllocatesNothingOnceWarm) {
  struct Case {
    const char* fight;
    void (*start)(Game&);
    void (*tick)(Game&);
  };
  const Case cases[] = {{"ordinary", StartOrdinaryFight, OrdinaryFightTick},
                        {"busiest", StartBusyFight, BusyFightTick}};
  SkipDrawing(true);
  for (const Case& k : cases) {
    TestGame t;
    k.start(t.g());
    for (int i = 0; i < 300; ++i) k.tick(t.g());
    const std::uint64_t before = AllocationsSoFar();
    for (int i = 0; i < 100; ++i) k.tick(t.g());
    EXPECT_EQ(AllocationsSoFar() - before, 0u) << k.fight;
  }
  SkipDrawing(false);
}

}  // namespace
}  // namespace kv::test
