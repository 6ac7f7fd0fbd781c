// The sight, the HP ladder and the parts of the status display that are easy to get wrong.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "base/game.h"
#include "combat/hud.h"
#include "platform/draw/canvas.h"
#include "platform/files/text.h"
#include "support/test_game.h"

namespace kv {
namespace {

TEST(HpLadderColourTest, ColourByPercentageOfMaximum) {
  // A fallback colour that appears in no band, so a case returning it shows the value was out of
  // range.
  constexpr Colour kUnchanged = 0x123456;
  struct Case {
    int shown, hp_max;
    Colour colour;
  };
  // Bands by percentage of the maximum: 100% and over, 76-99, 66-75, 51-65, 31-50, 21-30, 11-20,
  // and 10 or less. The cases fit shown * 100 / hp_max with a zero maximum treated as one. So 9 of
  // 0 gives 900%, and 10 of 0 gives 1000%, where the fallback starts, as it also does below 0.
  const Case cases[] = {
      {40, 40, 0xFFFF00},   {399, 40, 0xFFFF00},  {39, 40, 0xFFFFFF}, {31, 40, 0xFFFFFF},
      {30, 40, 0xDDFFFF},   {66, 100, 0xDDFFFF},  {65, 100, 0xBBFFFF}, {51, 100, 0xBBFFFF},
      {50, 100, 0x55CCFF},  {31, 100, 0x55CCFF},  {30, 100, 0x4477FF}, {21, 100, 0x4477FF},
      {20, 100, 0x0000FF},  {11, 100, 0x0000FF},  {10, 100, 0x000080}, {0, 40, 0x000080},
      {0, 0, 0x000080},     {9, 0, 0xFFFF00},     {-1, 40, kUnchanged}, {400, 40, kUnchanged},
      {10, 0, kUnchanged},  {10, 1, kUnchanged},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HpLadderColour(c.shown, c.hp_max, kUnchanged), c.colour)
        << c.shown << "/" << c.hp_max;
  }
}

TEST(AimTickTest, SightClosesAThirdPlusAPixelAndNeverOvershoots) {
  test::TestGame game(false);
  Game& g = game.g();
  g.my.AimX = 0;
  g.my.AimY = 100;
  g.MouseX = 30;
  g.MouseY = 70;
  AimTick(g);
  // A gap of 30 closes by 30 / 3 + 1 = 11 on both axes.
  EXPECT_EQ(g.my.AimX, 11);
  EXPECT_EQ(g.my.AimY, 89);

  // Sweep many start and target pairs. On each tick the gap must shrink without changing sign, and
  // within 20 ticks the sight must sit on the target.
  for (int aim = -40; aim <= 640; aim += 7) {
    for (int mouse : {-30, 0, 1, 299, 300, 599, 630}) {
      g.my.AimX = aim;
      g.my.AimY = mouse;
      g.MouseX = mouse;
      g.MouseY = aim;
      for (int tick = 0; tick < 20; ++tick) {
        const int gap_x = g.my.AimX - mouse, gap_y = g.my.AimY - aim;
        AimTick(g);
        const int new_gap_x = g.my.AimX - mouse, new_gap_y = g.my.AimY - aim;
        ASSERT_GE(new_gap_x * gap_x, 0) << aim << " -> " << mouse;
        ASSERT_GE(new_gap_y * gap_y, 0) << mouse << " -> " << aim;
        ASSERT_TRUE(gap_x == 0 || std::abs(new_gap_x) < std::abs(gap_x));
      }
      EXPECT_EQ(g.my.AimX, mouse);
      EXPECT_EQ(g.my.AimY, aim);
    }
  }
}

// The HUD drawn over a black battlefield, the blocks already slid in.
class HudTest : public ::testing::Test {
 protected:
  static constexpr Colour kBarFill = 0x9977FF, kBarBack = 0x223355, kRed = 0x0000FF;

  HudTest() {
    g.cg().SetSize(600, 400);
    g.InMission = true;
    g.ScreenMode = 0;
    g.HudSlideA = 0;
    g.HudSlideB = 0;
    g.actors[0].hp_max = 40;
    g.actors[0].hp = 40;
    g.HpShown = 40;
    g.LastTarget = 0;
    g.my.CurrentWeapon = kAk47;
    g.my.Magazine[kAk47] = 30;
    g.my.items_owned[4] = 6;
  }

  void Draw() {
    Canvas& c = g.cg().canvas();
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetBrushColour(kBlack);
    c.SetPenColour(kBlack);
    c.SetPenWidth(1);
    // Paint the whole canvas black first, so Edge only finds what DrawHud has just drawn.
    c.Rectangle(-1, -1, 601, 401);
    DrawHud(g);
  }

  // The rightmost (or leftmost) x in the rows holding the colour; -1 if none.
  int Edge(Colour colour, int y1, int y2, bool rightmost) {
    int found = -1;
    for (int y = y1; y <= y2; ++y) {
      for (int x = 0; x < 600; ++x) {
        // The top byte is masked off before colours are compared.
        if ((g.cg().Pixel(x, y) & 0xFFFFFF) != colour) continue;
        if (found < 0 || (rightmost ? x > found : x < found)) found = x;
      }
    }
    return found;
  }

  test::TestGame game{false};
  Game& g = game.g();
};

TEST_F(HudTest, HpBarLengthFollowsTheShownHp) {
  g.HpShown = 20;
  Draw();
  // Rows 48..62 hold the HP bar; its fill edges are measured at half and at full hp.
  const int half = Edge(kBarFill, 48, 62, true);
  const int start = Edge(kBarFill, 48, 62, false);
  g.HpShown = 40;
  Draw();
  const int full = Edge(kBarFill, 48, 62, true);
  ASSERT_GT(half, 0);
  // The bar is 80 pixels long at full hp and starts near x 517, so 20 of 40 hp is 40 pixels
  // shorter.
  EXPECT_EQ(full - half, 40);
  EXPECT_NEAR(start, 600 - 83, 3);
  EXPECT_NEAR(full, 600 - 83 + 80, 3);
}

// Hit points and magazine counts from a save may be huge; the bar and the
// ammunition line must not overflow.
TEST_F(HudTest, HugeValuesFromASaveStillDrawAFullBar) {
  g.actors[0].hp_max = 2000000000;
  g.actors[0].hp = 2000000000;
  g.HpShown = 2000000000;
  g.my.CurrentWeapon = kPk;
  g.my.items_owned[12] = 2000000000;
  Draw();
  // The full bar still ends near 600 - 83 + 80 = 597.
  EXPECT_NEAR(Edge(kBarFill, 48, 62, true), 600 - 83 + 80, 3);
}

TEST_F(HudTest, HpBarBackgroundBlinksRedAtAQuarterOrLess) {
  struct Case {
    int hp, frame;
    Colour back;
  };
  // At 40 max hp a quarter is 10. At 11 the background stays normal; at 10 or less it blinks with
  // the frame counter, showing kRed on frames 0 and 2 and the normal background on frame 1.
  const Case cases[] = {{11, 0, kBarBack}, {10, 0, kRed}, {10, 1, kBarBack}, {0, 2, kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hp " << c.hp << " frame " << c.frame);
    g.actors[0].hp = c.hp;
    // HpShown 0 leaves no fill over the sampled pixel, so the pixel shows the background.
    g.HpShown = 0;
    g.FrameCounter = c.frame;
    Draw();
    EXPECT_EQ(g.cg().Pixel(560, 57) & 0xFFFFFF, c.back);
  }
}

TEST_F(HudTest, ReloadDotsShrinkByOneEveryTwoTicks) {
  Canvas& c = g.cg().canvas();
  // The widths are measured in this font, so they match the drawn dots.
  c.SetFontName(Sjis("ＭＳ ゴシック"));
  c.SetFontSize(10);
  c.SetFontStyle(true);
  const int ten_dots = c.TextWidth(".........."), one_dot = c.TextWidth(".");
  const Colour ink = 0xFFFF00;  // the HP ladder at full health

  // The dot count is ReloadTimer / 2: 21 gives 10, 3 gives 1, and 1 gives none.
  g.ReloadTimer = 21;
  Draw();
  const int left_of_ten = Edge(ink, 390, 399, false);
  g.ReloadTimer = 3;
  Draw();
  const int left_of_one = Edge(ink, 390, 399, false);
  g.ReloadTimer = 1;
  Draw();
  EXPECT_EQ(Edge(ink, 390, 399, false), -1) << "fewer than two ticks left shows no dot";

  ASSERT_GT(left_of_ten, 0);
  // The dots are right-aligned, so dropping nine moves the left edge right by their width.
  EXPECT_EQ(left_of_one - left_of_ten, ten_dots - one_dot);
  EXPECT_GE(left_of_one, 600 - one_dot);
}

TEST_F(HudTest, TargetBelowZeroShowsZeroInDarkRedAndItsNumberInSilver) {
  tman& t = g.actors[7];
  t.name = Sjis("兵士");
  t.kind = 1;
  t.random_name = 1;
  t.given_name = Sjis("カリ");
  t.hp_max = 5;
  t.hp = -4;
  g.LastTarget = 7;
  Draw();
  // The target's negative hp is written back as 0. Silver must appear left of x 300 in rows
  // 53..66, and the ladder's lowest colour 0x000080 in rows 84..97.
  EXPECT_EQ(t.hp, 0);
  EXPECT_GE(Edge(0xC0C0C0, 53, 66, true), 0);
  EXPECT_LT(Edge(0xC0C0C0, 53, 66, true), 300);
  EXPECT_GE(Edge(0x000080, 84, 97, false), 0);
}

TEST_F(HudTest, ShownHpRollsTowardTheRealValue) {
  struct Case {
    int hp, shown, next;
  };
  // The shown value moves up to 5 toward hp per draw: 0 goes to 5, 40 goes to 35, and a gap of 1
  // closes at once.
  const Case cases[] = {{40, 0, 5}, {0, 40, 35}, {20, 21, 20}, {21, 20, 21}, {30, 30, 30}};
  for (const Case& c : cases) {
    g.actors[0].hp = c.hp;
    g.HpShown = c.shown;
    Draw();
    EXPECT_EQ(g.HpShown, c.next) << c.shown << " toward " << c.hp;
  }
}

TEST_F(HudTest, BlocksSlideInFromOffScreen) {
  g.HudSlideA = -200;
  g.HudSlideB = -200;
  Draw();
  // One draw moves block A by 51 and block B by 101; twenty more draws bring both to 0.
  EXPECT_EQ(g.HudSlideA, -149);
  EXPECT_EQ(g.HudSlideB, -99);
  for (int i = 0; i < 20; ++i) Draw();
  EXPECT_EQ(g.HudSlideA, 0);
  EXPECT_EQ(g.HudSlideB, 0);
}

}  // namespace
}  // namespace kv
