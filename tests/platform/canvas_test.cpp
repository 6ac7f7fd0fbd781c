#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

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

// Every block transfer follows one rule, whatever shortcut draws it: the
// destination pixel at column i of a box dw wide takes the source column
// (2i + 1) * sw / (2dw) of the source box (counted from the far edge when
// the boxes run opposite ways), the same for rows; it is left alone where
// that falls outside the source; the source is read as it was before the
// transfer, even when it is the destination itself.
TEST(Transfers, EveryTransferFollowsTheNearestPixelRule) {
  enum How { kCopy, kOr, kKey };
  struct Case {
    const char* what;
    int dx1, dy1, dx2, dy2, sx1, sy1, sx2, sy2;
    How how;
    bool onto_itself;
  };
  const Case cases[] = {
      {"straight", 10, 5, 60, 35, 3, 4, 53, 34, kCopy, false},
      {"off every edge", -20, -10, 110, 70, -7, -3, 123, 77, kCopy, false},
      {"onto itself, right and down", 3, 2, 83, 52, 0, 0, 80, 50, kCopy, true},
      {"onto itself, left and up", 0, 0, 80, 50, 3, 2, 83, 52, kCopy, true},
      {"onto itself, a shaken screen", -1, 3, 99, 63, 0, 0, 100, 60, kCopy, true},
      {"stretched up", 5, 5, 95, 55, 10, 10, 40, 30, kCopy, false},
      {"shrunk", 5, 5, 25, 20, 0, 0, 100, 60, kCopy, false},
      {"zoomed onto itself", 20, 10, 80, 50, 40, 25, 55, 35, kCopy, true},
      {"mirrored across", 80, 5, 10, 45, 0, 0, 35, 20, kCopy, false},
      {"mirrored down", 10, 50, 70, 5, 0, 0, 30, 45, kCopy, false},
      {"mirrored onto itself", 0, 60, 100, 0, 0, 0, 100, 60, kCopy, true},
      {"or, straight", 7, 3, 97, 53, 0, 0, 90, 50, kOr, false},
      {"or onto itself", 2, 1, 92, 51, 0, 0, 90, 50, kOr, true},
      {"sprite", 30, 20, 60, 40, 0, 0, 30, 20, kKey, false},
      {"sprite stretched off the edge", -13, 31, 41, 77, 0, 0, 30, 20, kKey, false},
      {"sprite mirrored", 90, 10, 51, 43, 0, 0, 30, 20, kKey, false},
  };
  // A picture of distinct pixels, every fifth one black; the sprite's key
  // colour (its bottom-left pixel) stands in a few places of each row.
  const auto paint = [](Bitmap& b, int salt) {
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x)
        b.SetPixel(x, y, (x * 7 + y * 3 + salt) % 5 == 0 ? kBlack : Rgb((x * 5 + salt) & 255, (y * 9) & 255, salt));
    for (int y = 0; y < b.Height(); ++y)
      for (int x = y % 4; x < b.Width(); x += 4) b.SetPixel(x, y, b.Pixel(0, b.Height() - 1));
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Bitmap pic(100, 60), other(k.how == kKey ? 30 : 100, k.how == kKey ? 20 : 60);
    paint(pic, 1);
    paint(other, 2);
    Bitmap& src = k.onto_itself ? pic : other;
    std::vector<Colour> before(100 * 60), source(size_t(src.Width() * src.Height()));
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) before[size_t(y * 100 + x)] = pic.Pixel(x, y);
    for (int y = 0; y < src.Height(); ++y)
      for (int x = 0; x < src.Width(); ++x) source[size_t(y * src.Width() + x)] = src.Pixel(x, y);

    Canvas& c = pic.canvas();
    if (k.how == kKey) {
      src.SetTransparent(true);
      c.StretchDraw(k.dx1, k.dy1, k.dx2, k.dy2, src);
    } else if (k.how == kOr) {
      c.BitBlt(k.dx1, k.dy1, k.dx2 - k.dx1, k.dy2 - k.dy1, src, k.sx1, k.sy1, RasterOp::Or);
    } else {
      c.CopyRect(k.dx1, k.dy1, k.dx2, k.dy2, src, k.sx1, k.sy1, k.sx2, k.sy2);
    }

    const int dw = std::abs(k.dx2 - k.dx1), dh = std::abs(k.dy2 - k.dy1);
    const int sw = std::abs(k.sx2 - k.sx1), sh = std::abs(k.sy2 - k.sy1);
    const bool flip_x = (k.dx2 < k.dx1) != (k.sx2 < k.sx1), flip_y = (k.dy2 < k.dy1) != (k.sy2 < k.sy1);
    const Colour key = src.Pixel(0, src.Height() - 1);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 100; ++x) {
        Colour want = before[size_t(y * 100 + x)];
        const int i = x - std::min(k.dx1, k.dx2), j = y - std::min(k.dy1, k.dy2);
        if (i >= 0 && i < dw && j >= 0 && j < dh) {
          const int col = std::min(k.sx1, k.sx2) + (2 * (flip_x ? dw - 1 - i : i) + 1) * sw / (2 * dw);
          const int row = std::min(k.sy1, k.sy2) + (2 * (flip_y ? dh - 1 - j : j) + 1) * sh / (2 * dh);
          if (col >= 0 && col < src.Width() && row >= 0 && row < src.Height()) {
            const Colour from = source[size_t(row * src.Width() + col)];
            if (k.how == kCopy) want = from;
            if (k.how == kOr) want = want | from;
            if (k.how == kKey && from != key) want = from;
          }
        }
        ASSERT_EQ(pic.Pixel(x, y), want) << "at " << x << "," << y;
      }
    }
  }
}

// The glow layer is a whole window wide and cleared and OR-ed every tick by
// the ink it holds: boxes, black or not, cut anywhere across a row, must
// leave exactly the pixels a plain picture would hold.
TEST(Transfers, AWideGlowClearsAndOrsExactlyWhatItHolds) {
  Bitmap glow(600, 40), shown(600, 40);
  std::vector<Colour> model(600 * 40, kBlack);
  Canvas& g = glow.canvas();
  g.SetBrushStyle(BrushStyle::Solid);
  unsigned seed = 7;
  const auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(n));
  };
  for (int step = 0; step < 300; ++step) {
    const int x1 = next(640) - 20, y1 = next(50) - 5, w = 1 + next(step % 3 == 0 ? 600 : 40), h = 1 + next(20);
    const Colour colour = next(3) == 0 ? Rgb(next(256), next(256), 1 + next(255)) : kBlack;
    g.SetBrushColour(colour);
    g.SetPenColour(colour);
    g.Rectangle(x1, y1, x1 + w, y1 + h);
    for (int y = std::max(y1, 0); y < std::min(y1 + h, 40); ++y)
      for (int x = std::max(x1, 0); x < std::min(x1 + w, 600); ++x) model[size_t(y * 600 + x)] = colour;
    if (step % 10 != 9) continue;
    shown.canvas().SetBrushColour(kBlack);
    shown.canvas().SetPenColour(kBlack);
    shown.canvas().Rectangle(0, 0, 600, 40);
    shown.canvas().BitBlt(0, 0, 600, 40, glow, 0, 0, RasterOp::Or);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 600; ++x) {
        ASSERT_EQ(glow.Pixel(x, y), model[size_t(y * 600 + x)]) << "step " << step << " at " << x << "," << y;
        ASSERT_EQ(shown.Pixel(x, y), model[size_t(y * 600 + x)]) << "step " << step << " at " << x << "," << y;
      }
  }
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
