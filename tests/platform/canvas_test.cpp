#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/draw/bitmap.h"
#include "platform/draw/canvas.h"
#include "platform/files/text.h"

namespace kv {
namespace {

constexpr Colour kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 255, 0), kBlue = Rgb(0, 0, 255);

// A black picture with a canvas drawing in red on a solid green brush.
class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() : pic(40, 30), c(pic.canvas()) {
    c.SetPenColour(kRed);
    c.SetBrushColour(kGreen);
  }
  // The bounding box of every pixel that is not black, as x1,y1,x2,y2.
  std::array<int, 4> Drawn() const {
    std::array<int, 4> box = {99, 99, -1, -1};
    for (int y = 0; y < pic.Height(); ++y)
      for (int x = 0; x < pic.Width(); ++x)
        if (pic.Pixel(x, y) != kBlack) box = {std::min(box[0], x), std::min(box[1], y),
                                              std::max(box[2], x + 1), std::max(box[3], y + 1)};
    return box;
  }
  Bitmap pic;
  Canvas& c;
};

TEST_F(CanvasTest, RectangleExcludesRightAndBottomEdge) {
  c.Rectangle(5, 6, 15, 12);
  EXPECT_EQ(Drawn(), (std::array<int, 4>{5, 6, 15, 12}));
  EXPECT_EQ(pic.Pixel(5, 6), kRed);     // outline in the pen colour
  EXPECT_EQ(pic.Pixel(14, 11), kRed);   // last pixel inside the box
  EXPECT_EQ(pic.Pixel(10, 9), kGreen);  // filled with the brush
}

TEST_F(CanvasTest, ClearBrushLeavesTheInside) {
  c.SetBrushStyle(BrushStyle::Clear);
  c.Rectangle(15, 12, 5, 6);  // corners given backwards
  EXPECT_EQ(Drawn(), (std::array<int, 4>{5, 6, 15, 12}));
  EXPECT_EQ(pic.Pixel(10, 9), kBlack);
}

TEST_F(CanvasTest, EllipseStaysInsideItsBox) {
  c.Ellipse(4, 3, 24, 17);
  EXPECT_EQ(Drawn(), (std::array<int, 4>{4, 3, 24, 17}));
  EXPECT_EQ(pic.Pixel(14, 10), kGreen);
  EXPECT_EQ(pic.Pixel(4, 3), kBlack);  // the corner is outside the curve
}

TEST_F(CanvasTest, PenWidths) {
  struct Case {
    int set, width, rows;  // pen width set, width kept, rows a flat line covers
  } cases[] = {{0, 0, 1}, {1, 1, 1}, {5, 5, 5}, {-3, 1, 1}};
  for (const Case& k : cases) {
    Bitmap p(40, 30);
    Canvas& pc = p.canvas();
    pc.SetPenColour(kRed);
    pc.SetPenWidth(k.set);
    EXPECT_EQ(pc.PenWidth(), k.width) << k.set;
    pc.MoveTo(10, 15);
    pc.LineTo(30, 15);
    int rows = 0;
    for (int y = 0; y < 30; ++y) rows += p.Pixel(20, y) == kRed;
    EXPECT_EQ(rows, k.rows) << "pen width " << k.set;
  }
}

// A pen wider than a tiny ellipse draws one solid blob (fireball sparks),
// not a broken ring.
TEST_F(CanvasTest, WidePenOnATinyEllipseIsASolidBlob) {
  for (int size : {1, 2, 3}) {
    pic.canvas().SetBrushColour(kBlack);
    pic.canvas().Rectangle(-1, -1, 41, 31);
    c.SetBrushColour(kGreen);
    c.SetPenColour(kRed);
    c.SetPenWidth(5);
    c.Ellipse(20, 15, 20 + size, 15 + size);
    const auto box = Drawn();
    int holes = 0;
    for (int y = box[1]; y < box[3]; ++y)
      for (int x = box[0]; x < box[2]; ++x) {
        const bool inside_centre = std::abs(2 * x + 1 - (box[0] + box[2])) <= 2 &&
                                   std::abs(2 * y + 1 - (box[1] + box[3])) <= 2;
        if (inside_centre && pic.Pixel(x, y) != kRed) ++holes;
      }
    EXPECT_EQ(holes, 0) << "box " << size;
    EXPECT_GE(box[2] - box[0], 4) << "box " << size;
  }
}

TEST_F(CanvasTest, ThinLineLeavesOutItsEndPoint) {
  c.MoveTo(2, 2);
  c.LineTo(10, 2);
  EXPECT_EQ(Drawn(), (std::array<int, 4>{2, 2, 10, 3}));
}

TEST_F(CanvasTest, RunawayCoordinatesDrawOnlyWhatShows) {
  c.MoveTo(-1000000000, 15);
  c.LineTo(1000000000, 15);
  EXPECT_EQ(pic.Pixel(0, 15), kRed);
  EXPECT_EQ(pic.Pixel(39, 15), kRed);
  c.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
  EXPECT_EQ(pic.Pixel(20, 20), kGreen);
  Bitmap sprite(2, 2);
  c.StretchDraw(-2000000000, 0, 2000000000, 10, sprite);  // too wide: left out
  EXPECT_EQ(pic.Pixel(20, 5), kGreen);
}

// Wide pens: the pixels of each shape, wherever it is drawn ('p' pen, 'b'
// brush, '.' untouched).
TEST(CanvasWidePen, ShapesKeepTheirPixelsWhereverDrawn) {
  struct Case {
    const char* what;
    void (*draw)(Canvas&, int dx, int dy);
    std::array<const char*, 12> rows;
  };
  const Case cases[] = {
      {"ellipse, pen 3, solid brush",
       [](Canvas& c, int dx, int dy) {
         c.SetPenWidth(3);
         c.Ellipse(2 + dx, 2 + dy, 14 + dx, 10 + dy);
       },
       {"................", ".....pppppp.....", "...pppppppppp...", "..pppppppppppp..",
        ".ppppbbbbbbpppp.", ".pppbbbbbbbbppp.", ".pppbbbbbbbbppp.", ".ppppbbbbbbpppp.",
        "..pppppppppppp..", "...pppppppppp...", ".....pppppp.....", "................"}},
      {"rectangle, pen 4, clear brush",
       [](Canvas& c, int dx, int dy) {
         c.SetPenWidth(4);
         c.SetBrushStyle(BrushStyle::Clear);
         c.Rectangle(2 + dx, 2 + dy, 14 + dx, 10 + dy);
       },
       {".ppppppppppppp..", "ppppppppppppppp.", "ppppppppppppppp.", "ppppppppppppppp.",
        "pppp.......pppp.", "pppp.......pppp.", "pppp.......pppp.", "ppppppppppppppp.",
        "ppppppppppppppp.", "ppppppppppppppp.", ".ppppppppppppp..", "................"}},
      {"line, pen 3",
       [](Canvas& c, int dx, int dy) {
         c.SetPenWidth(3);
         c.MoveTo(2 + dx, 9 + dy);
         c.LineTo(13 + dx, 3 + dy);
       },
       {"................", "................", "............ppp.", "..........ppppp.",
        ".........pppppp.", ".......pppppp...", ".....pppppp.....", "...pppppp.......",
        ".pppppp.........", ".ppppp..........", ".ppp............", "................"}},
  };
  // Places of the shape's 16 x 12 cell on a 40 x 30 picture.
  const int shifts[][2] = {{0, 0}, {13, 7}, {24, 18}};
  for (const Case& k : cases) {
    for (const auto& shift : shifts) {
      SCOPED_TRACE(std::string(k.what) + " shifted " + std::to_string(shift[0]) + "," +
                   std::to_string(shift[1]));
      Bitmap pic(40, 30);
      Canvas& c = pic.canvas();
      c.SetPenColour(kRed);
      c.SetBrushColour(kGreen);
      k.draw(c, shift[0], shift[1]);
      for (int y = 0; y < 30; ++y) {
        std::string got, want;
        for (int x = 0; x < 40; ++x) {
          const Colour v = pic.Pixel(x, y);
          got += v == kRed ? 'p' : v == kGreen ? 'b' : v == kBlack ? '.' : '?';
          const int sx = x - shift[0], sy = y - shift[1];
          want += sx >= 0 && sx < 16 && sy >= 0 && sy < 12 ? k.rows[size_t(sy)][sx] : '.';
        }
        ASSERT_EQ(got, want) << "row " << y;
      }
    }
  }
}

// Clearing to black and OR-ing a picture skip what was never drawn: what was
// drawn and cleared must not come back, what is drawn later must show.
TEST_F(CanvasTest, ClearedGlowLeavesNothingBehind) {
  Bitmap glow(40, 30);
  Canvas& g = glow.canvas();
  const auto clear = [&] {
    g.SetPenWidth(5);  // whatever pen the last effect left
    g.SetBrushStyle(BrushStyle::Solid);
    g.SetBrushColour(kBlack);
    g.SetPenColour(kBlack);
    g.Rectangle(-1, -1, 41, 31);
  };
  g.SetPenColour(kBlue);
  g.SetBrushColour(kBlue);
  g.SetPenWidth(1);
  g.Ellipse(2, 2, 8, 8);
  c.BitBlt(0, 0, 40, 30, glow, 0, 0, RasterOp::Or);
  EXPECT_EQ(pic.Pixel(5, 5), kBlue);
  clear();
  EXPECT_EQ(glow.Pixel(5, 5), kBlack);
  g.SetPenColour(kRed);
  g.SetPenWidth(3);
  g.MoveTo(30, 20);
  g.LineTo(35, 25);
  c.BitBlt(0, 0, 40, 30, glow, 0, 0, RasterOp::Or);
  EXPECT_EQ(pic.Pixel(32, 22), kRed);
  clear();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(glow.Pixel(x, y), kBlack) << x << "," << y;
}

TEST_F(CanvasTest, OrCombinesAndCopyReplaces) {
  Bitmap src(4, 4);
  src.SetPixel(1, 1, kBlue);
  pic.SetPixel(11, 11, kRed);
  pic.SetPixel(12, 12, kRed);
  c.BitBlt(10, 10, 4, 4, src, 0, 0, RasterOp::Or);
  EXPECT_EQ(pic.Pixel(11, 11), Rgb(255, 0, 255));
  EXPECT_EQ(pic.Pixel(12, 12), kRed);  // black adds nothing
  c.BitBlt(10, 10, 4, 4, src, 0, 0, RasterOp::Copy);
  EXPECT_EQ(pic.Pixel(11, 11), kBlue);
  EXPECT_EQ(pic.Pixel(12, 12), kBlack);
}

TEST_F(CanvasTest, CopyOntoItselfReadsThePictureBeforeTheCopy) {
  for (int x = 0; x < 40; ++x) pic.SetPixel(x, 0, Rgb(x, 0, 0));
  c.BitBlt(1, 0, 39, 1, pic, 0, 0, RasterOp::Copy);  // shift right by one
  for (int x = 1; x < 40; ++x) ASSERT_EQ(pic.Pixel(x, 0), Rgb(x - 1, 0, 0)) << x;
  c.CopyRect(0, 1, 40, 3, pic, 0, 0, 20, 1);  // stretched twice as wide
  EXPECT_EQ(pic.Pixel(10, 1), pic.Pixel(5, 0));
  EXPECT_EQ(pic.Pixel(11, 2), pic.Pixel(5, 0));
}

// A 3x2 sprite: a red and a green pixel on a blue key colour (bottom-left).
class SpriteTest : public CanvasTest {
 protected:
  SpriteTest() : sprite(3, 2) {
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) sprite.SetPixel(x, y, kBlue);
    sprite.SetPixel(0, 0, kRed);
    sprite.SetPixel(2, 0, kGreen);
    pic.SetPixel(6, 5, kWhite);
  }
  Bitmap sprite;
};

TEST_F(SpriteTest, TransparentBitmapLeavesOutItsKeyColour) {
  sprite.SetTransparent(true);
  EXPECT_EQ(sprite.TransparentColour(), kBlue);
  c.Draw(5, 5, sprite);
  EXPECT_EQ(pic.Pixel(5, 5), kRed);
  EXPECT_EQ(pic.Pixel(6, 5), kWhite);
  EXPECT_EQ(pic.Pixel(7, 5), kGreen);
  sprite.SetTransparent(false);
  c.Draw(5, 5, sprite);
  EXPECT_EQ(pic.Pixel(6, 5), kBlue);
}

TEST_F(SpriteTest, StretchDrawMirrorsWhenLeftAndRightSwap) {
  sprite.SetTransparent(true);
  c.StretchDraw(11, 5, 5, 9, sprite);  // twice the size, mirrored
  EXPECT_EQ(pic.Pixel(5, 5), kGreen);
  EXPECT_EQ(pic.Pixel(6, 6), kGreen);
  EXPECT_EQ(pic.Pixel(10, 5), kRed);
  EXPECT_EQ(pic.Pixel(11, 5), kBlack);  // the box's right edge is excluded
  EXPECT_EQ(pic.Pixel(5, 7), kBlack);   // key colour left out
  c.StretchDraw(20, 5, 26, 9, sprite);
  EXPECT_EQ(pic.Pixel(20, 5), kRed);
  EXPECT_EQ(pic.Pixel(25, 5), kGreen);
}

TEST(CanvasText, WidthGrowsWithTextAndBold) {
  Bitmap pic(10, 10);
  Canvas& c = pic.canvas();
  c.SetFontSize(9);
  c.SetFontStyle(false);
  const int plain = c.TextWidth("HIT RETURN KEY");
  EXPECT_GT(plain, c.TextWidth("HIT RETURN"));
  EXPECT_EQ(c.TextWidth(""), 0);
  EXPECT_EQ(c.TextHeight("x"), 12);  // 9 points at 96 DPI
  c.SetFontStyle(true);
  EXPECT_GT(c.TextWidth("HIT RETURN KEY"), plain);
  EXPECT_GT(c.TextWidth(Sjis("軍用武器")), c.TextWidth(Sjis("軍用")));
}

TEST(CanvasText, SolidBrushFillsTheTextCell) {
  Bitmap pic(100, 30);
  Canvas& c = pic.canvas();
  c.SetBrushColour(kBlue);
  c.SetFontColour(kWhite);
  c.TextOut(10, 5, "AB");
  const int w = c.TextWidth("AB"), h = c.TextHeight("AB");
  EXPECT_EQ(pic.Pixel(10, 5), kBlue);
  EXPECT_EQ(pic.Pixel(10 + w - 1, 5 + h - 1), kBlue);
  EXPECT_EQ(pic.Pixel(10 + w, 5), kBlack);
  EXPECT_EQ(pic.Pixel(10, 5 + h), kBlack);
  int white = 0;
  for (int y = 5; y < 5 + h; ++y)
    for (int x = 10; x < 10 + w; ++x) white += pic.Pixel(x, y) == kWhite;
  EXPECT_GT(white, 5);
}

TEST(CanvasText, GameFacesAreTheIpaFonts) {
  EXPECT_EQ(MatchedFontFamily(Sjis("ＭＳ Ｐゴシック")), "IPAPGothic")
      << "install fonts-ipafont-gothic";
  EXPECT_EQ(MatchedFontFamily(Sjis("ＭＳ ゴシック")), "IPAGothic") << "install fonts-ipafont-gothic";
}

}  // namespace
}  // namespace kv
