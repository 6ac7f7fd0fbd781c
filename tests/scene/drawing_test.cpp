// What the effects put on the picture and the glow layer.

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "meta/message_log.h"
#include "platform/files/text.h"
#include "scene_fixture.h"

namespace kv::test {
namespace {

// Masks off the top byte so that comparisons see only the colour, whatever the bitmap stores in
// that byte.
Colour At(Bitmap& b, int x, int y) { return b.Pixel(x, y) & 0xFFFFFF; }

TEST_F(SceneTest, BulletTracerFadesAndThinsTowardTheHorizon) {
  // A kind-259 shot from (300,400) toward (300,200); each pass draws a piece half as long as the
  // one before: 100, then 50, then 25 pixels.
  SpawnShot(g(), 300, 400, 300, 200, 259);
  Pass();  // (300,400) to (300,300), 4 wide, brightest
  const Colour hot = Rgb(255, 204, 170);
  for (int x : {299, 300, 301}) EXPECT_EQ(At(g().bak(), x, 350), hot) << x;
  // At x 305 the 4-wide line leaves no ink, so the tracer lies centred near x 300.
  EXPECT_EQ(At(g().bak(), 305, 350), kBlack);
  Pass();  // (300,300) to (300,250), 2 wide
  EXPECT_EQ(At(g().bak(), 300, 275), hot);
  // The earlier piece has gone because the fixture clears the glow layer before each pass.
  EXPECT_EQ(At(g().bak(), 300, 350), kBlack);
  Pass();  // (300,250) to (300,225), 1 wide, cooling
  EXPECT_EQ(At(g().bak(), 300, 237), Rgb(238, 170, 136));
  EXPECT_EQ(At(g().bak(), 302, 237), kBlack);
}

TEST_F(SceneTest, EnemyTracerDrawsTheNextThirdOfItsPath) {
  // Kind 255 covers its 300 pixels in thirds of 100: the first pass draws y 100 to 200, the second
  // y 200 to 300.
  SpawnShot(g(), 300, 100, 300, 400, 255);
  Pass();  // first third, white
  EXPECT_EQ(At(g().bak(), 300, 150), kWhite);
  EXPECT_EQ(At(g().bak(), 300, 250), kBlack);
  Pass();  // second third, 2 wide
  EXPECT_EQ(At(g().bak(), 300, 150), kBlack);
  EXPECT_EQ(At(g().bak(), 300, 250), Rgb(204, 221, 170));
}

TEST_F(SceneTest, BannerIsCentredOnItsAnchor) {
  Fill(g().cg(), kBlack);
  g().FrameCounter = 0;  // no ageing: Active 1 shows (221,221,221)
  const std::string text = "MISSION CLEAR";
  // Kind 4 is the banner; the check below finds its text by the face colour.
  SpawnText(g(), 300, 200, 4, text);
  Pass();
  const InkBox ink = FindInk(g().cg(), [](Colour c) { return c == Rgb(221, 221, 221); });
  ASSERT_FALSE(ink.Empty());
  // Allows 3 pixels either way, because where the ink begins and ends depends on the glyph shapes.
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 300, 3);
  // Sets the canvas to size 10 with the style flag on, only to measure the text height for the
  // vertical bounds below.
  g().cg().canvas().SetFontSize(10);
  g().cg().canvas().SetFontStyle(true);
  const int h = g().cg().canvas().TextHeight(text);
  // The ink must lie within a box one text height tall, centred on y 200.
  EXPECT_GE(ink.top, 200 - h / 2);
  EXPECT_LE(ink.bottom, 200 - h / 2 + h);
  // The grey shadow lies one pixel down and right.
  const InkBox shadow = FindInk(g().cg(), [](Colour c) { return c == Rgb(85, 85, 85); });
  EXPECT_EQ(shadow.right, ink.right + 1);
  EXPECT_EQ(shadow.bottom, ink.bottom + 1);
}

TEST_F(SceneTest, HurtFlashReddensTheWholeGlowForOnePass) {
  // Kind 32 with no text is the hurt flash; it fills the whole glow layer, so its anchor does not
  // matter.
  SpawnText(g(), 0, 0, 32, "");
  Pass();
  EXPECT_EQ(At(g().bak(), 0, 0), Rgb(170, 0, 0));
  EXPECT_EQ(At(g().bak(), 599, 399), Rgb(170, 0, 0));
  // It lives for one pass, so the next cleared glow layer stays black.
  Pass();
  EXPECT_EQ(At(g().bak(), 300, 200), kBlack);
}

TEST_F(SceneTest, ShellFlashColoursTheGlowOnItsFirstSevenPasses) {
  const Colour expected[] = {Rgb(255, 255, 170), Rgb(221, 204, 0), Rgb(187, 85, 0),
                             Rgb(170, 34, 0),    Rgb(102, 17, 0),  Rgb(51, 0, 0),
                             Rgb(17, 0, 0)};
  SpawnText(g(), 0, 0, 257, "");
  // One expected colour per pass, sampled near the bottom-left corner of the glow layer.
  for (Colour c : expected) {
    Pass();
    EXPECT_EQ(At(g().bak(), 10, 390), c);
  }
  // After the seventh pass the flash stays live until its slot frees, 14 passes in all, but draws
  // nothing at this point.
  while (fx().Active[1] >= 1) {
    Pass();
    EXPECT_EQ(At(g().bak(), 10, 390), kBlack);
  }
}

TEST_F(SceneTest, ShellFlashShakesThePicture) {
  Fill(g().cg(), kBlack);
  g().cg().canvas().SetPenColour(kWhite);
  g().cg().canvas().SetBrushColour(kWhite);
  g().cg().canvas().Rectangle(290, 190, 310, 210);
  // Offsets drawn as y (two draws) then x (two draws), 90 wide on the first pass.
  Lcg copy = g().rng;
  const int dy = copy.Next(90) - copy.Next(90);
  const int dx = copy.Next(90) - copy.Next(90);
  SpawnText(g(), 0, 0, 257, "");
  Pass();
  EXPECT_EQ(At(g().cg(), 300 + dx, 200 + dy), kWhite);
  // The centre is only sure to be uncovered when the shift exceeds 12 pixels, more than the
  // square's half-width of 10.
  if (std::abs(dx) > 12 || std::abs(dy) > 12) {
    EXPECT_EQ(At(g().cg(), 300, 200), kBlack);
  }
}

TEST_F(SceneTest, RecoveryPopupOfFourBytesUsesTheSmallerFont) {
  Fill(g().cg(), kBlack);
  // Kinds 16 and 17 get the same four-character text, and kind 17 must come out narrower.
  SpawnText(g(), 150, 200, 16, "1234");
  SpawnText(g(), 450, 200, 17, "1234");
  Pass();
  const InkBox red = FindInk(g().cg(), [](Colour c) { return c == Rgb(255, 112, 112); });
  const InkBox blue = FindInk(g().cg(), [](Colour c) { return c == Rgb(47, 151, 255); });
  ASSERT_FALSE(red.Empty());
  ASSERT_FALSE(blue.Empty());
  EXPECT_LT(blue.Width(), red.Width());
  // Drawn where the anchor was before the jump.
  EXPECT_NEAR((blue.left + blue.right) / 2.0, 450, 3);
  EXPECT_GE(blue.top, 200);
}

TEST_F(SceneTest, BloodSplashesAroundItsAnchor) {
  // Kind 161 is blood with size text 15, and every drop must land within 40 pixels of (400,300).
  SpawnText(g(), 400, 300, 161, "15");
  Pass();
  const InkBox blood = FindInk(g().bak(), [](Colour c) { return c != kBlack; });
  ASSERT_FALSE(blood.Empty());
  EXPECT_GT(blood.left, 400 - 40);
  EXPECT_LT(blood.right, 400 + 40);
  EXPECT_GT(blood.top, 300 - 40);
  EXPECT_LT(blood.bottom, 300 + 40);
}

// Shock ring particles grow with the saved level, which may be anything.
TEST_F(SceneTest, ShockRingsOfAnyLevelDrawTheirRing) {
  // Even the extreme levels must leave visible ink on the ring's first pass.
  for (const int level : {INT_MAX, INT_MIN, 3}) {
    g().my.Level = level;
    for (const int kind : {189, 190}) {
      // Clearing before each spawn stops the previous ring from adding ink to this check.
      ClearEffects(g());
      SpawnText(g(), 300, 300, kind, "");
      Pass();
      EXPECT_FALSE(FindInk(g().bak(), [](Colour c) { return c != kBlack; }).Empty()) << level;
      for (int pass = 0; pass < 20; ++pass) Pass();  // to its end
    }
  }
}

TEST_F(SceneTest, MessageStripStacksPlatesUpFromTheBottomLeft) {
  Fill(g().cg(), kBlack);
  const Colour plate = Rgb(136, 68, 85);
  g().message_log[0].text = Sjis("newest");
  g().message_log[2].text = Sjis("older");
  Pass();
  EXPECT_EQ(At(g().cg(), 0, 373), plate);  // line 0 at y 367
  EXPECT_EQ(At(g().cg(), 0, 347), plate);  // line 2 at y 341
  EXPECT_EQ(At(g().cg(), 0, 360), kBlack);  // line 1 is empty
  EXPECT_EQ(At(g().cg(), 0, 330), kBlack);
}

// A review sheet of every kind: run with --gtest_also_run_disabled_tests
// and look at the pictures in $KV_REVIEW_DIR (default /tmp/kv-scene-review).
TEST_F(SceneTest, DISABLED_ReviewSheet) {
  const char* env = std::getenv("KV_REVIEW_DIR");
  const std::string dir = env ? env : "/tmp/kv-scene-review";
  std::filesystem::create_directories(dir);
  struct Sample {
    const char* name;
    int kind;
    const char* text;
    int x, y;
  };
  const Sample samples[] = {
      {"smoke", 146, "20", 300, 300},    {"fireball", 147, "20", 300, 300},
      {"debris", 159, "20", 300, 300},   {"blood", 161, "15", 300, 300},
      {"directhit", 189, "", 300, 300},  {"blast", 190, "", 300, 300},
      {"sparks", 252, "15", 300, 300},   {"greysparks", 254, "8", 300, 300},
      {"shellflash", 257, "", 0, 0},     {"hurtflash", 32, "", 0, 0},
      {"swirl", 140, "", 300, 300},      {"damage", 16, "25", 300, 200},
      {"recovery", 17, "20", 300, 200},  {"money", 19, "$500", 300, 200},
      {"banner", 4, ">>> MISSION CLEAR !! <<<", 300, 200},
      {"title", 6, "♪Rainbow Line", -200, 390},
  };
  const Colour grey = Rgb(128, 128, 128);
  for (const Sample& s : samples) {
    ClearEffects(g());
    // Resetting the cursor and the frame counter puts each sample in slot 1 with the same ageing,
    // so every sheet starts alike.
    g().EffectCursor = 0;
    g().FrameCounter = 1;
    SpawnText(g(), s.x, s.y, s.kind, Sjis(s.text));
    for (int pass = 1; pass <= 12; ++pass) {
      Fill(g().cg(), grey);
      Pass();
      // Or-ing the glow layer onto the grey picture shows both layers in one saved image.
      g().cg().canvas().BitBlt(0, 0, 600, 400, g().bak(), 0, 0, RasterOp::Or);
      // Saves only passes 1, 3, 6 and 12, enough to see each effect grow and fade.
      if (pass == 1 || pass == 3 || pass == 6 || pass == 12) {
        std::string error;
        const std::string path = dir + "/" + s.name + "-" + std::to_string(pass) + ".png";
        EXPECT_TRUE(g().cg().SavePng(path, &error)) << error;
      }
    }
  }
  // The enemy's shots and the player's, in flight.
  ClearEffects(g());
  Fill(g().cg(), grey);
  // Five shots of different kinds, all in flight together over three saved passes.
  SpawnShot(g(), 300, 400, 150, 250, 259);
  SpawnShot(g(), 300, 400, 450, 300, 258);
  SpawnShot(g(), 100, 260, 350, 380, 255);
  SpawnShot(g(), 500, 230, 250, 400, 256);
  SpawnShot(g(), 300, 200, 300, 320, 260);
  for (int pass = 1; pass <= 3; ++pass) {
    Fill(g().cg(), grey);
    Pass();
    g().cg().canvas().BitBlt(0, 0, 600, 400, g().bak(), 0, 0, RasterOp::Or);
    std::string error;
    EXPECT_TRUE(g().cg().SavePng(dir + "/shots-" + std::to_string(pass) + ".png", &error)) << error;
  }
}

}  // namespace
}  // namespace kv::test
