// The effect ring, the pass order and how long each kind lives.

#include "scene/effect_table.h"

#include "scene_fixture.h"
#include "sound/sound.h"

namespace kv::test {
namespace {

TEST_F(SceneTest, SpawnsTakeTheRingInTurnAndOverwriteTheOldest) {
  SpawnText(g(), 10, 20, 16, "7");
  EXPECT_EQ(g().EffectCursor, 1);
  EXPECT_EQ(fx().Active[1], 1);
  EXPECT_EQ(fx().Kind[1], 16);
  EXPECT_EQ(fx().TargetX[1], 10);
  EXPECT_EQ(fx().PosY[1], 20);
  EXPECT_EQ(fx().Text[1], "7");

  for (int i = 2; i <= 100; ++i) SpawnShot(g(), 300, 400, i, 250, 259);
  EXPECT_EQ(g().EffectCursor, 0);
  EXPECT_EQ(fx().Kind[0], 259);
  EXPECT_EQ(fx().TargetX[0], 100);
  EXPECT_EQ(fx().OriginY[0], 400);

  // The 101st spawn replaces the first even though it is still live.
  SpawnText(g(), 0, 0, 32, "");
  EXPECT_EQ(g().EffectCursor, 1);
  EXPECT_EQ(fx().Kind[1], 32);
}

TEST_F(SceneTest, LiveBannerRefusesTextsButNotShots) {
  SpawnText(g(), 300, 200, 4, "BANNER");  // slot 1
  g().EffectCursor = 0;
  SpawnText(g(), 5, 5, 16, "7");
  EXPECT_EQ(g().EffectCursor, 1);  // the cursor moved on all the same
  EXPECT_EQ(fx().Kind[1], 4);
  EXPECT_EQ(fx().Text[1], "BANNER");
  SpawnText(g(), 5, 5, 16, "7");
  EXPECT_EQ(fx().Kind[2], 16);

  g().EffectCursor = 0;
  SpawnShot(g(), 300, 400, 10, 300, 259);
  EXPECT_EQ(fx().Kind[1], 259);
  EXPECT_EQ(fx().Active[1], 1);

  // An ended banner is an ordinary free slot.
  fx().Kind[3] = 4;
  fx().Active[3] = -1;
  g().EffectCursor = 2;
  SpawnText(g(), 5, 5, 17, "3");
  EXPECT_EQ(fx().Kind[3], 17);
}

TEST_F(SceneTest, FreedSlotsAreNeitherAgedNorDrawn) {
  fx().Kind[3] = 32;  // the hurt flash would turn the whole glow red
  fx().Active[3] = 0;
  fx().Kind[4] = 32;
  fx().Active[4] = -1;
  Pass();
  EXPECT_EQ(fx().Active[3], 0);
  EXPECT_EQ(fx().Active[4], -1);
  EXPECT_EQ(g().bak().Pixel(300, 200) & 0xFFFFFF, kBlack);
}

TEST_F(SceneTest, KindsWithoutAStepOnlyAge) {
  SpawnText(g(), 50, 60, 99, "x");
  Pass();
  Pass();
  EXPECT_EQ(fx().Active[1], 3);
  EXPECT_EQ(fx().TargetY[1], 60);
}

TEST_F(SceneTest, SpawnsDuringThePassAreDrawnAtOnceOnlyInLaterSlots) {
  g().EffectCursor = 97;
  SpawnShot(g(), 300, 400, 300, 300, 258);  // slot 98
  fx().Active[98] = 10;                     // it lands on this pass
  Pass();
  EXPECT_LT(fx().Active[98], 1);
  // The blast ring went into slot 99 and had its first pass already; the
  // fireball, smoke and debris wrapped round to slots 0..2 and wait.
  EXPECT_EQ(fx().Kind[99], 190);
  EXPECT_EQ(fx().Active[99], 2);
  EXPECT_EQ(fx().Work[99][0], 1);
  for (int slot : {0, 1, 2}) {
    EXPECT_EQ(fx().Active[slot], 1) << slot;
    EXPECT_EQ(fx().Work[slot][0], 0) << slot;
  }
  EXPECT_EQ(fx().Kind[0], 147);
  EXPECT_EQ(fx().Kind[1], 146);
  EXPECT_EQ(fx().Kind[2], 159);
}

struct LifeCase {
  int kind;
  const char* text;
  int passes;
};

TEST_F(SceneTest, EachVisualKindLivesItsNumberOfPasses) {
  const LifeCase cases[] = {
      {32, "", 1},     {257, "", 14},    {16, "25", 22},   {17, "1234", 22}, {19, "$50", 22},
      {6, "tune", 70}, {146, "12", 40},  {147, "12", 30},  {159, "12", 17},  {161, "12", 24},
      {252, "12", 17}, {254, "12", 8},   {189, "", 17},    {190, "", 17},    {140, "", 60},
  };
  for (const LifeCase& c : cases) {
    SpawnText(g(), 300, 300, c.kind, c.text);
    const int slot = g().EffectCursor;
    EXPECT_EQ(PassesLived(slot), c.passes) << "kind " << c.kind;
    if (c.kind == 6) {
      EXPECT_EQ(fx().Text[slot], "");  // the title's text goes with it
    }
  }
}

struct ShotLifeCase {
  int kind;
  int target_y;
  int passes;
};

TEST_F(SceneTest, EachShotResolvesOnItsPass) {
  const ShotLifeCase cases[] = {
      {259, 400, 1}, {259, 371, 1}, {259, 370, 2}, {259, 199, 7}, {258, 300, 10},
      {260, 400, 10}, {260, 220, 16}, {255, 380, 5}, {256, 400, 11},
  };
  for (const ShotLifeCase& c : cases) {
    SpawnShot(g(), 300, 400, 300, c.target_y, c.kind);
    const int slot = g().EffectCursor;
    EXPECT_EQ(PassesLived(slot), c.passes) << "kind " << c.kind << " to y " << c.target_y;
  }
}

TEST_F(SceneTest, BannerAgesOnlyOnOddTicks) {
  g().FrameCounter = 10;
  SpawnText(g(), 300, 190, 4, "GAME OVER");
  Pass();
  EXPECT_EQ(fx().Active[1], 1);
  Pass();
  EXPECT_EQ(fx().Active[1], 2);
  // It ends past 34, about twice as many ticks, and its text goes with it.
  EXPECT_EQ(PassesLived(1), 66);
  EXPECT_EQ(fx().Text[1], "");

  g().FrameCounter = 11;
  SpawnText(g(), 300, 190, 4, "GAME OVER");
  EXPECT_EQ(PassesLived(2), 67);
}

TEST_F(SceneTest, TwoBannersOfOneTickEndTogether) {
  g().FrameCounter = 7;
  SpawnText(g(), 300, 190, 4, "GAME OVER");
  SpawnText(g(), 300, 210, 4, "countinue > HIT RETURN KEY");
  PassesLived(1);
  EXPECT_LT(fx().Active[2], 1);
}

TEST_F(SceneTest, PopupJumpsThenSinks) {
  SpawnText(g(), 100, 200, 16, "25");
  const int expected[] = {190, 194, 192, 194, 195, 196};
  for (int y : expected) {
    Pass();
    EXPECT_EQ(fx().TargetY[1], y);
  }
  EXPECT_EQ(fx().Active[1], 13);  // two steps a pass
}

TEST(BounceOffset, FollowsTheJumpTable) {
  const int expected[] = {-12, -12, -10, 6, 4, -3, -2, 3, 2, -1, 1};
  for (int active = 0; active <= 10; ++active) EXPECT_EQ(BounceOffset(active), expected[active]);
  EXPECT_EQ(BounceOffset(99), 1);
  EXPECT_EQ(BounceOffset(100), 0);
  EXPECT_EQ(BounceOffset(-1), 0);
}

TEST_F(SceneTest, MusicTitleSlidesInAndStopsNearTheLeftEdge) {
  SpawnText(g(), -200, 390, 6, "tune");
  Pass();
  EXPECT_EQ(fx().TargetX[1], -171);  // 200 div 7 + 1 on
  for (int i = 0; i < 28; ++i) Pass();
  EXPECT_EQ(fx().TargetX[1], 3);
  for (int i = 0; i < 31; ++i) Pass();  // to age 61: sliding out
  EXPECT_LT(fx().TargetX[1], 3);
}

}  // namespace
}  // namespace kv::test
