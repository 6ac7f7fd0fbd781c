// The drawing operations a mission tick is made of.
#include <benchmark/benchmark.h>

#include "platform/draw/bitmap.h"
#include "platform/draw/canvas.h"
#include "platform/draw/glyph_atlas.h"
#include "platform/files/text.h"

namespace {

constexpr kv::Colour kEmber = kv::Rgb(238, 136, 0), kFlame = kv::Rgb(255, 153, 0);

// A fireball particle: a few pixels across with a pen as wide as itself.
void BM_SmallEllipseWidePen(benchmark::State& state) {
  kv::Bitmap picture(600, 400);
  kv::Canvas& c = picture.canvas();
  c.SetPenColour(kEmber);
  c.SetBrushColour(kFlame);
  c.SetPenWidth(3);
  int i = 0;
  for (auto _ : state) {
    const int x = 100 + i % 400, y = 100 + i % 200, size = 2 + i % 4;
    c.Ellipse(x, y, x + size, y + size);
    ++i;
  }
}
BENCHMARK(BM_SmallEllipseWidePen);

// A smoke puff: a one-pixel pen around a filled disc.
void BM_SmallEllipseThinPen(benchmark::State& state) {
  kv::Bitmap picture(600, 400);
  kv::Canvas& c = picture.canvas();
  c.SetPenColour(kEmber);
  c.SetBrushColour(kFlame);
  c.SetPenWidth(1);
  int i = 0;
  for (auto _ : state) {
    const int x = 100 + i % 400, y = 100 + i % 200, r = 3 + i % 5;
    c.Ellipse(x - r, y - r, x + r, y + r);
    ++i;
  }
}
BENCHMARK(BM_SmallEllipseThinPen);

// One ground band, the way the battlefield is painted.
void BM_BandFill(benchmark::State& state) {
  kv::Bitmap picture(600, 400);
  kv::Canvas& c = picture.canvas();
  c.SetPenColour(kEmber);
  c.SetBrushColour(kEmber);
  for (auto _ : state) c.Rectangle(0, 300, 600, 310);
}
BENCHMARK(BM_BandFill);

// The glow layer laid over the picture, lit all over.
void BM_OrTransfer600x400(benchmark::State& state) {
  kv::Bitmap picture(600, 400), glow(600, 400);
  glow.canvas().SetBrushColour(kv::Rgb(40, 0, 0));
  glow.canvas().Rectangle(0, 0, 600, 400);
  for (auto _ : state) picture.canvas().BitBlt(0, 0, 600, 400, glow, 0, 0, kv::RasterOp::Or);
}
BENCHMARK(BM_OrTransfer600x400);

// One line of the status display.
void BM_HudTextLine(benchmark::State& state) {
  kv::Bitmap picture(600, 400);
  kv::Canvas& c = picture.canvas();
  c.SetFontSize(9);
  c.SetFontStyle(true);
  c.SetFontColour(kv::kWhite);
  c.SetBrushStyle(kv::BrushStyle::Clear);
  const std::string line = kv::Sjis("AK-47  30/30  弾倉 4");
  for (auto _ : state) c.TextOut(10, 20, line);
}
BENCHMARK(BM_HudTextLine);

}  // namespace

namespace {

// Making every font and glyph the game prepares at start-up; the counter is
// the bytes of glyph coverage the atlas then holds (of its fixed 2 MiB).
void BM_MakeFontsAhead(benchmark::State& state) {
  for (auto _ : state) kv::MakeFontsAhead();  // the first run makes them, the rest find them
  state.counters["atlas_bytes"] = double(kv::AtlasBytesUsed());
}
BENCHMARK(BM_MakeFontsAhead)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
