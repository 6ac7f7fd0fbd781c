/*
 * Checks what StartMission sets up: the stock a new run hands out for each difficulty, where the
 * first mission places its actors, the order of the random draws for a spawn, the fixed places of
 * the armoured vehicles, and that a retry keeps the run. The last test goes on to
 * LeaveResultScreen and checks that the run and clear counters stop at INT_MAX. Each test builds
 * its own TestGame.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/mission_start.h"
#include "core/screen_flow.h"
#include "platform/files/text.h"
#include "support/test_game.h"

namespace kv {
namespace {

using test::TestGame;

TEST(MissionStart, NewRunHandsOutByDifficulty) {
  // Each row gives a difficulty and what a new run must hand out: money, counts of items 4, 8 and
  // 9, hp for actor 0, DamageBonus, and kind 9's hp_max. Item 2 is owned beforehand so the test
  // can show that a new run takes it away.
  const struct {
    int difficulty, money, magazines, aid, hp, bonus, armoured_hp, p220;
  } cases[] = {
      {kEasy, 3000, 10, 3, 40, 3, 300, 1},
      {kNomal, 2000, 6, 2, 35, 2, 350, 0},
      {kHard, 1000, 4, 1, 30, 1, 400, 0},
      {kExtream, 500, 3, 0, 20, 0, 450, 0},
  };
  for (const auto& c : cases) {
    TestGame t;
    Game& g = t.g();
    g.my.Difficulty = c.difficulty;
    g.my.items_owned[2] = 1;
    StartMission(g);
    EXPECT_EQ(g.my.Money, c.money);
    EXPECT_EQ(g.my.items_owned[4], c.magazines);
    EXPECT_EQ(g.my.items_owned[8], c.aid);
    EXPECT_EQ(g.my.items_owned[9], c.p220);
    EXPECT_EQ(g.my.items_owned[1], 1);
    EXPECT_EQ(g.my.items_owned[2], 0);
    EXPECT_EQ(g.actors[0].hp_max, c.hp);
    EXPECT_EQ(g.actors[0].hp, c.hp);
    EXPECT_EQ(g.my.DamageBonus, c.bonus);
    EXPECT_EQ(g.kinds[9].hp_max, c.armoured_hp);
    EXPECT_EQ(g.my.Magazine[4], 100);
    EXPECT_TRUE(g.sound.Requested("start3.wav"));
  }
}

TEST(MissionStart, FirstMissionPlacesSoldiersThenRubble) {
  TestGame t;
  Game& g = t.g();
  StartMission(g);
  // Slots 1 to 10 must hold kind 1 with a y from 220 to 309 and a given name, slots 11 to 70 kind
  // 3, and slot 71 stays inactive.
  for (int a = 1; a <= 10; ++a) {
    EXPECT_EQ(g.actors[a].kind, 1) << a;
    EXPECT_GE(g.actors[a].y, 220);
    EXPECT_LT(g.actors[a].y, 310);
    EXPECT_FALSE(g.actors[a].given_name.empty());
  }
  for (int a = 11; a <= 70; ++a) EXPECT_EQ(g.actors[a].kind, 3) << a;
  EXPECT_EQ(g.actors[71].active, 0);
  EXPECT_TRUE(g.InMission);
  EXPECT_EQ(g.actors[0].x, 0);
  EXPECT_EQ(g.GroundColour, Rgb(136, 119, 68));
  EXPECT_EQ(ToUtf8(g.ChoiceText[1]), "MENU");
  EXPECT_EQ(g.effects.Kind[1], 4);
  EXPECT_EQ(g.effects.Text[1], ">>> MISSION 0 <<<");
}

TEST(MissionStart, SpawnsDrawTheirDepthBeforeTheirPlace) {
  TestGame t;
  Game& g = t.g();
  // Copying the rng before StartMission lets the test replay the same draws and predict where the
  // first soldier stands.
  Lcg expected = g.rng;
  StartMission(g);
  // The new run draws nothing; the first soldier's y comes before its x.
  const int y = expected.Next(90) + 220;
  const int x = expected.Next(1200) - 300;
  EXPECT_EQ(g.actors[1].y, y);
  EXPECT_EQ(g.actors[1].x, x);
}

TEST(MissionStart, ArmouredVehiclesAlwaysStartAtTheSameWorldX) {
  TestGame t;
  Game& g = t.g();
  StartMission(g);
  g.my.Mission = 2;
  // Two starts of mission 2 in a row must both put kind 9 at -150 and 750 and leave slot 73
  // inactive.
  for (int run = 0; run < 2; ++run) {
    StartMission(g);
    EXPECT_EQ(g.actors[71].kind, 9);
    EXPECT_EQ(g.actors[71].x, -150);
    EXPECT_EQ(g.actors[72].kind, 9);
    EXPECT_EQ(g.actors[72].x, 750);
    EXPECT_EQ(g.actors[73].active, 0);
  }
}

TEST(MissionStart, RetryOfTheFirstMissionKeepsTheRun) {
  TestGame t;
  Game& g = t.g();
  StartMission(g);
  g.my.Money = 12345;
  g.my.items_owned[4] = 1;
  // RetryFlag 1 marks a retry, so the second start must keep Money and the items and ask for
  // neither start sound.
  g.my.RetryFlag = 1;
  g.sound.Forget();
  StartMission(g);
  EXPECT_EQ(g.my.Money, 12345);
  EXPECT_EQ(g.my.items_owned[4], 1);
  EXPECT_FALSE(g.sound.Requested("start3.wav"));
  EXPECT_FALSE(g.sound.Requested("start2.wav"));
}

// The run and clear counters come from the save and may stand anywhere.
TEST(MissionStart, RunAndClearCountsFromASaveStopAtTheTopOfTheRange) {
  for (const int saved : {4, INT_MAX}) {
    TestGame t;
    Game& g = t.g();
    g.my.Difficulty = kHard;
    g.my.RunsStarted = saved;
    g.my.ClearCount[kHard] = saved;
    StartMission(g);  // the first mission of a run
    g.my.Mission = 3;
    LeaveResultScreen(g);  // after the last mission: the game clear
    // A saved 4 becomes 5, while INT_MAX stays at INT_MAX instead of overflowing.
    const int raised = saved == INT_MAX ? INT_MAX : saved + 1;
    EXPECT_EQ(g.my.RunsStarted, raised);
    EXPECT_EQ(g.my.ClearCount[kHard], raised);
  }
}

}  // namespace
}  // namespace kv
