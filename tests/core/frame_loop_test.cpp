/*
 * Tests for the frame loop: Timer1Timer's once-a-second interval retune, ScreenTick's frame
 * counter wrap, game-speed skips and pause, ClampPlayerStats, the sight nudges of a screen shake,
 * the blink colour and the difficulty screen. FrameRan tells whether the mission frame ran by
 * planting Money above its cap, since only a frame that ran leaves the clamped value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/frame_loop.h"
#include "support/test_game.h"

namespace kv {
namespace {

using test::TestGame;

struct RetuneCase {
  int interval;
  int ticks_in_second;
  int expected;
};

// Once a second the timer moves toward twelve ticks, never below 70 ms when
// speeding up.
TEST(FrameLoop, RetunesTheTimerOnceASecond) {
  // As worked examples, 90 ms with 20 ticks goes to 98 and 73 ms with 9 ticks goes to 70. Yet 72
  // ms with 9 ticks stays at 72, and 90 ms with 11 ticks stays at 90.
  const RetuneCase cases[] = {
      {90, 11, 90}, {90, 12, 90}, {90, 13, 91}, {90, 20, 98},
      {72, 9, 72},  {73, 9, 70},  {90, 1, 79},
  };
  for (const RetuneCase& c : cases) {
    TestGame t;
    Game& g = t.g();
    g.form.Timer1.Interval = c.interval;
    g.TicksThisSecond = c.ticks_in_second - 1;  // the tick itself counts one more
    // A retune time of 0 makes the second already over, so this tick retunes.
    g.NextRetuneTime = 0;
    Timer1Timer(g);
    EXPECT_EQ(g.form.Timer1.Interval, c.expected) << c.interval << " ms, " << c.ticks_in_second << " ticks";
    EXPECT_EQ(g.TicksThisSecond, 0);
  }
}

TEST(FrameLoop, FirstTickAfterStartUpRetunesTo79) {
  TestGame t;
  // From the default 90 ms this gives the same 79 as the table's one-tick case.
  Timer1Timer(t.g());
  EXPECT_EQ(t.g().form.Timer1.Interval, 79);
}

TEST(FrameLoop, NoRetuneBeforeTheSecondIsOver) {
  TestGame t;
  Game& g = t.g();
  // Now() is in days, so 0.5 / 86400 puts the retune half a second ahead; the tick only adds to
  // the count.
  g.NextRetuneTime = g.Now() + 0.5 / 86400.0;
  g.TicksThisSecond = 30;
  Timer1Timer(g);
  EXPECT_EQ(g.form.Timer1.Interval, 90);
  EXPECT_EQ(g.TicksThisSecond, 31);
}

TEST(FrameLoop, FrameCounterWrapsAfter999) {
  TestGame t;
  t.g().FrameCounter = 999;
  ScreenTick(t.g());
  EXPECT_EQ(t.g().FrameCounter, 0);
}

// Whether the mission frame ran shows in the clamp that follows it.
bool FrameRan(Game& g) {
  // Two billion is above the 999999999 cap that a frame that ran applies.
  g.my.Money = 2000000000;
  ScreenTick(g);
  return g.my.Money == 999999999;
}

TEST(FrameLoop, GameSpeedSkipsEveryFourthOrThirdFrame) {
  TestGame t;
  Game& g = t.g();
  g.ScreenMode = 0;
  g.InMission = true;
  g.my.GameSpeed = 1;
  g.FrameCounter = 995;  // the tick runs frame 996
  // At speed 1, frames 996 and 0 are skipped and 997 runs. At speed 2, frame 3 is skipped and
  // frame 4 runs.
  EXPECT_FALSE(FrameRan(g));
  EXPECT_TRUE(FrameRan(g));   // 997
  g.FrameCounter = 999;      // 0 follows 999 and is skipped too
  EXPECT_FALSE(FrameRan(g));
  g.my.GameSpeed = 2;
  g.FrameCounter = 2;  // frame 3
  EXPECT_FALSE(FrameRan(g));
  EXPECT_TRUE(FrameRan(g));
}

TEST(FrameLoop, PauseFreezesThePictureButReloadAndTriggerRun) {
  TestGame t;
  Game& g = t.g();
  g.ScreenMode = 0;
  g.InMission = true;
  g.Paused = 1;
  g.ReloadTimer = 2;
  g.ReloadWeapon = 0;
  g.ReloadAmount = 30;
  g.my.Magazine[0] = 0;
  g.ResultDelay = 5;
  // While paused, the first tick runs no frame, yet the reload timer goes from 2 to 1 and
  // ResultDelay from 5 to 6. The second tick finishes the reload, filling magazine 0 to 30.
  EXPECT_FALSE(FrameRan(g));
  EXPECT_EQ(g.ReloadTimer, 1);
  EXPECT_EQ(g.ResultDelay, 6);
  EXPECT_FALSE(FrameRan(g));
  EXPECT_EQ(g.my.Magazine[0], 30);
}

TEST(FrameLoop, ClampPlayerStats) {
  TestGame t;
  Game& g = t.g();
  tman& p = g.actors[0];
  g.my.Money = 1000000000;
  g.my.Mission = -1;
  g.my.GroundShift = -3;
  g.my.Level = 2;
  g.my.PanelCounter = 11;
  p.hp_max = 30;
  p.hp = 31;
  p.sp_max = 1;
  p.sp = -4;
  p.tp = 101;
  p.level = 1;
  p.experience = 61;
  g.my.DamageBonus = -1;
  // HP is cut to hp_max 30, sp is raised to 0 and tp is cut to 100. At level 1, experience 61
  // becomes 60, and PanelCounter 11 becomes 10 at level 2.
  ClampPlayerStats(g);
  EXPECT_EQ(g.my.Money, 999999999);
  EXPECT_EQ(g.my.Mission, 0);
  EXPECT_EQ(g.my.GroundShift, 0);
  EXPECT_EQ(g.my.PanelCounter, 10);
  EXPECT_EQ(p.hp, 30);
  EXPECT_EQ(p.sp, 0);
  EXPECT_EQ(p.tp, 100);
  EXPECT_EQ(p.experience, 60);
  EXPECT_EQ(g.my.DamageBonus, 0);
  p.hp = -5;
  ClampPlayerStats(g);
  EXPECT_EQ(p.hp, 0);
  // A save may hold any level; the limits do not overflow.
  g.my.Level = 2147483647;
  g.my.PanelCounter = 2147483647;
  p.level = 300000000;
  p.experience = 2147483647;
  ClampPlayerStats(g);
  EXPECT_EQ(g.my.PanelCounter, 2147483647);
  EXPECT_EQ(p.experience, 2147483647);
}

// Each shake nudges the sight by Random(4) - Random(4) per axis, the left
// draw first, x before y.
TEST(FrameLoop, ScreenShakeDrawsTheSightNudgesInOrder) {
  TestGame t;
  Game& g = t.g();
  g.ScreenMode = 1;
  g.InMission = false;
  g.ScreenShake = 2;
  g.my.AimX = 300;
  g.my.AimY = 200;
  // A copy of the generator predicts the four draws without moving the game's own generator.
  Lcg copy = g.rng;
  const int x1 = copy.Next(4), x2 = copy.Next(4), y1 = copy.Next(4), y2 = copy.Next(4);
  ASSERT_TRUE(x1 != x2 && y1 != y2) << "the seed must tell the order apart";
  MissionFrame(g);
  EXPECT_EQ(g.ScreenShake, 1);
  EXPECT_EQ(g.my.AimX, 300 + x1 - x2);
  EXPECT_EQ(g.my.AimY, 200 + y1 - y2);
}

TEST(FrameLoop, BlinkColourFadesYellowToBrown) {
  TestGame t;
  t.g().FrameCounter = 9;
  // Frame 9 gives full yellow and frame 17 gives (85, 34, 0).
  EXPECT_EQ(BlinkColour(t.g()), Rgb(255, 255, 0));
  t.g().FrameCounter = 17;
  EXPECT_EQ(BlinkColour(t.g()), Rgb(85, 34, 0));
}

TEST(FrameLoop, DifficultyScreenListsExtreamOnlyAfterAHardClear) {
  TestGame t;
  Game& g = t.g();
  g.ScreenMode = -1;
  auto extream_row = [&] {
    g.FrameCounter = 0;
    // FrameCounter 0 makes the tick run frame 1, so the sampled rows hold no blinking marks and
    // two locked samples compare equal.
    ScreenTick(g);  // an odd frame: no blinking marks
    std::vector<Colour> row;
    for (int y = 160; y < 174; ++y)
      for (int x = 100; x < 200; ++x) row.push_back(g.cg().Pixel(x, y));
    return row;
  };
  const auto locked = extream_row();
  EXPECT_EQ(locked, extream_row());
  g.my.ClearCount[kHard] = 1;
  EXPECT_NE(locked, extream_row());
}

}  // namespace
}  // namespace kv
