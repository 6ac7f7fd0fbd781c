#include "platform/glyph_ink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/pixels.h"

namespace kv {

namespace {

// Type larger than this (a long chain's big figures) is left to Cairo.
constexpr double kMaxScale = 64;
// A glyph's ink stays within this many pixels of its pen at that size.
constexpr int kWindow = 128;
// A glyph is drawn once in the middle of a scratch picture, between two
// copies of itself far up-left and down-right, so nothing cuts its faint
// edges: alone, Cairo would cut a glyph at its outline box when that box
// runs past the looser box Cairo first guesses for a line.
constexpr int kPen = 3 * kWindow, kCopyOffset = 2 * kWindow, kScratchSide = 2 * kPen;
constexpr int kLongestLine = 256;  // glyphs; longer lines are left to Cairo

// Cairo's 24.8 fixed point.
using Fixed = std::int64_t;
Fixed ToFixed(double v) { return Fixed(std::nearbyint(v * 256)); }
int FixedFloor(Fixed f) { return int(f >> 8); }
int FixedCeil(Fixed f) { return int(-((-f) >> 8)); }

// Where Cairo puts a glyph: its pen position rounded half up.
int Whole(double v) { return int(std::clamp(std::floor(v + 0.5), -1e9, 1e9)); }

struct Glyph {
  cairo_scaled_font_t* font = nullptr;  // null: a free slot
  unsigned long index = 0;
  bool kept = false;  // false: too large for its room; Cairo draws it
  int left = 0, top = 0, width = 0, height = 0;  // its ink from the pen
  int first = 0;  // where its coverage rows start in the pool
  // Its outline box from the pen, which Cairo uses for a line's extent
  // and to tell whether glyphs overlap.
  Fixed box_x1 = 0, box_y1 = 0, box_x2 = 0, box_y2 = 0;
};

// Fixed pools filled as glyphs first appear; once full, lines with new
// glyphs are drawn by Cairo.
constexpr int kGlyphSlots = 16384;  // a power of two
constexpr int kCoveragePool = 4 << 20;
struct GlyphStore {
  std::array<Glyph, kGlyphSlots> slots;
  int glyphs = 0;
  std::array<std::uint8_t, kCoveragePool> coverage;
  int used = 0;
};

GlyphStore& Store() {
  static GlyphStore store;
  return store;
}

// Draws the glyph through Cairo on the scratch picture and keeps its ink.
void Keep(GlyphStore& store, Glyph& g) {
  static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, kScratchSide, kScratchSide);
  static cairo_t* cr = cairo_create(scratch);
  unsigned char* data = cairo_image_surface_get_data(scratch);
  const int stride = cairo_image_surface_get_stride(scratch);
  // The room round each copy, cleared again once the glyph is kept.
  const auto each_room = [&](auto&& row_of_room) {
    for (int pen : {kPen - kCopyOffset, kPen, kPen + kCopyOffset})
      for (int y = pen - kWindow; y < pen + kWindow; ++y) row_of_room(data + std::ptrdiff_t(y) * stride + pen - kWindow);
  };
  cairo_set_scaled_font(cr, g.font);
  const cairo_glyph_t three[] = {{g.index, kPen - kCopyOffset, kPen - kCopyOffset},
                                 {g.index, kPen + kCopyOffset, kPen + kCopyOffset},
                                 {g.index, kPen, kPen}};
  cairo_show_glyphs(cr, three, 3);
  cairo_surface_flush(scratch);

  const cairo_glyph_t at_pen{g.index, 0, 0};
  cairo_text_extents_t outline;
  cairo_scaled_font_glyph_extents(g.font, &at_pen, 1, &outline);
  g.box_x1 = ToFixed(outline.x_bearing);
  g.box_y1 = ToFixed(outline.y_bearing);
  g.box_x2 = ToFixed(outline.x_bearing + outline.width);
  g.box_y2 = ToFixed(outline.y_bearing + outline.height);

  // The ink lies within a few pixels of the outline box; looked for there
  // first, and in the whole room if it reaches the edge of that.
  constexpr int kNear = 6;
  const int from = kPen - kWindow, to = kPen + kWindow;
  struct Found {
    int top, bottom, left, right;
  };
  const auto scan = [&](int x1, int y1, int x2, int y2) {
    Found f{y2, y1 - 1, x2, x1 - 1};
    for (int y = y1; y < y2; ++y) {
      const unsigned char* row = data + std::ptrdiff_t(y) * stride;
      for (int x = x1; x < x2; ++x) {
        if (row[x] == 0) continue;
        f.top = std::min(f.top, y), f.bottom = std::max(f.bottom, y);
        f.left = std::min(f.left, x), f.right = std::max(f.right, x);
      }
    }
    return f;
  };
  const int nx1 = std::max(from, kPen + FixedFloor(g.box_x1) - kNear);
  const int ny1 = std::max(from, kPen + FixedFloor(g.box_y1) - kNear);
  const int nx2 = std::min(to, kPen + FixedCeil(g.box_x2) + kNear);
  const int ny2 = std::min(to, kPen + FixedCeil(g.box_y2) + kNear);
  Found f = scan(nx1, ny1, nx2, ny2);
  if (f.bottom >= f.top && (f.top == ny1 || f.left == nx1 || f.bottom == ny2 - 1 || f.right == nx2 - 1))
    f = scan(from, from, to, to);
  g.first = store.used;
  // Ink up to the edge of its room might run on beyond it.
  const bool cut = f.top == from || f.left == from || f.bottom == to - 1 || f.right == to - 1;
  const int width = f.right - f.left + 1, height = f.bottom - f.top + 1;
  if (f.bottom < f.top) {
    g.kept = true;  // a space: no ink
  } else if (!cut && store.used + width * height <= kCoveragePool) {
    g.left = f.left - kPen;
    g.top = f.top - kPen;
    g.width = width;
    g.height = height;
    for (int y = f.top; y <= f.bottom; ++y) {
      const unsigned char* row = data + std::ptrdiff_t(y) * stride;
      std::copy(row + f.left, row + f.right + 1, store.coverage.begin() + store.used);
      store.used += width;
    }
    g.kept = true;
  }
  each_room([](unsigned char* row) { std::fill(row, row + 2 * kWindow, 0); });
  cairo_surface_mark_dirty(scratch);
}

// The kept glyph, drawn and kept on first use; null when it cannot be kept.
const Glyph* Find(cairo_scaled_font_t* font, unsigned long index) {
  GlyphStore& store = Store();
  const std::uint64_t key = reinterpret_cast<std::uintptr_t>(font) ^ (std::uint64_t(index) << 20);
  for (std::uint32_t i = std::uint32_t((key * 0x9E3779B97F4A7C15ull) >> 52);; i = (i + 1) & (kGlyphSlots - 1)) {
    Glyph& g = store.slots[i];
    if (g.font == font && g.index == index) return g.kept ? &g : nullptr;
    if (g.font) continue;
    if (store.glyphs >= kGlyphSlots / 2) return nullptr;  // keep the probes short
    g.font = font;
    g.index = index;
    Keep(store, g);
    ++store.glyphs;
    return g.kept ? &g : nullptr;
  }
}

// The first time a font lays a line, the glyphs of every printable ASCII
// character are kept, so a score or a clock turning to a figure not shown
// before draws from the store like the rest.
void KeepCommonGlyphs(cairo_scaled_font_t* font) {
  static std::array<cairo_scaled_font_t*, 64> warmed{};
  for (cairo_scaled_font_t*& f : warmed) {
    if (f == font) return;
    if (f) continue;
    f = font;
    char ascii[0x7F - 0x20];
    for (int c = 0x20; c < 0x7F; ++c) ascii[c - 0x20] = char(c);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, ascii, int(sizeof ascii), &glyphs, &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS) {
      for (int i = 0; i < count; ++i) Find(font, glyphs[i].index);
      cairo_glyph_free(glyphs);
    }
    return;
  }
}

struct Box {
  int x1, y1, x2, y2;  // [x1,x2) x [y1,y2)
  bool Empty() const { return x1 >= x2 || y1 >= y2; }
  Box Cut(const Box& o) const {
    Box r{std::max(x1, o.x1), std::max(y1, o.y1), std::min(x2, o.x2), std::min(y2, o.y2)};
    if (r.Empty()) r = {0, 0, 0, 0};
    return r;
  }
};

// Every channel of x times a / 255, rounded, two channels to a multiply.
std::uint32_t Times(std::uint32_t x, std::uint32_t a) {
  std::uint32_t rb = (x & 0xFF00FF) * a + 0x800080, ag = ((x >> 8) & 0xFF00FF) * a + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  ag = ((ag + ((ag >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  return rb | (ag << 8);
}

// Channel by channel x + y, stopping at 255.
std::uint32_t AddSaturating(std::uint32_t x, std::uint32_t y) {
  std::uint32_t rb = (x & 0xFF00FF) + (y & 0xFF00FF), ag = ((x >> 8) & 0xFF00FF) + ((y >> 8) & 0xFF00FF);
  rb = (rb | (0x1000100 - ((rb >> 8) & 0xFF00FF))) & 0xFF00FF;
  ag = (ag | (0x1000100 - ((ag >> 8) & 0xFF00FF))) & 0xFF00FF;
  return rb | (ag << 8);
}

// The opaque source colour seen through coverage m, laid over the pixel,
// every channel of the word alike (pixman's own arithmetic).
void BlendPixel(std::uint32_t& pixel, std::uint32_t src, std::uint32_t m) {
  if (m == 255) {
    pixel = src;
  } else if (m != 0) {
    pixel = AddSaturating(Times(pixel, 255 - m), Times(src, m));
  }
}

// A row of pixels under a row of coverages; most of a glyph's box is bare
// or solid, so those are passed or filled four at a time.
void BlendRow(std::uint32_t* pixel, const std::uint8_t* cover, int n, std::uint32_t src) {
  for (; n >= 4; n -= 4, pixel += 4, cover += 4) {
    std::uint32_t four;
    std::memcpy(&four, cover, 4);
    if (four == 0) continue;
    if (four == 0xFFFFFFFFu) {
      pixel[0] = pixel[1] = pixel[2] = pixel[3] = src;
      continue;
    }
    for (int i = 0; i < 4; ++i) BlendPixel(pixel[i], src, cover[i]);
  }
  for (; n > 0; --n) BlendPixel(*pixel++, src, *cover++);
}

struct Placed {
  const Glyph* glyph;
  double x, y;  // the pen
  int ink_x, ink_y;  // the ink's top-left corner
};

}  // namespace

bool LayGlyphs(BitmapPixels& p, cairo_scaled_font_t* font, const cairo_glyph_t* glyphs, int count,
               Colour colour) {
  cairo_matrix_t m;
  cairo_scaled_font_get_font_matrix(font, &m);
  const double max_scale = std::max(std::fabs(m.xx) + std::fabs(m.xy), std::fabs(m.yx) + std::fabs(m.yy));
  if (max_scale > kMaxScale || count > kLongestLine) return false;
  KeepCommonGlyphs(font);

  // Glyphs whose pen lies far off the picture are left out, as Cairo
  // leaves them out before it looks at the line.
  static std::array<Placed, kLongestLine> line;
  const double margin = 10 * max_scale;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const cairo_glyph_t& c = glyphs[i];
    if (!(c.x >= -margin && c.x <= p.width + margin && c.y >= -margin && c.y <= p.height + margin)) continue;
    const Glyph* g = Find(font, c.index);
    if (!g) return false;
    line[size_t(n++)] = {g, c.x, c.y, Whole(c.x) + g->left, Whole(c.y) + g->top};
  }
  if (n == 0) return true;

  // Cairo's first, loose box for the line: the pens padded by the font's
  // largest advance or height.
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(font, &fe);
  const double major = std::hypot(m.xx, m.yx);
  const double minor = std::fabs(m.xx * m.yy - m.yx * m.xy) / major;
  const double pad = std::max(fe.max_x_advance / major, fe.height / minor) * max_scale;
  double px1 = line[0].x, px2 = px1, py1 = line[0].y, py2 = py1;
  for (int i = 1; i < n; ++i) {
    px1 = std::min(px1, line[size_t(i)].x), px2 = std::max(px2, line[size_t(i)].x);
    py1 = std::min(py1, line[size_t(i)].y), py2 = std::max(py2, line[size_t(i)].y);
  }
  const Box loose{int(std::floor(px1 - pad)), int(std::floor(py1 - pad)), int(std::ceil(px2 + pad)),
                  int(std::ceil(py2 + pad))};
  Box bounded = Box{0, 0, p.width, p.height}.Cut(loose);
  if (bounded.Empty()) return true;

  // The outline boxes: their union is the line's box, and a glyph whose
  // box meets the union of those before it makes the line overlap.
  Fixed ux1 = INT32_MAX, uy1 = INT32_MAX, ux2 = INT32_MIN, uy2 = INT32_MIN;
  bool overlap = false;
  for (int i = 0; i < n; ++i) {
    const Placed& g = line[size_t(i)];
    const Fixed x = Fixed(Whole(g.x)) * 256, y = Fixed(Whole(g.y)) * 256;
    const Fixed x1 = x + g.glyph->box_x1, x2 = x + g.glyph->box_x2;
    const Fixed y1 = y + g.glyph->box_y1, y2 = y + g.glyph->box_y2;
    if (n > 1 && !overlap && x1 != x2 && y1 != y2)
      overlap = x2 > ux1 && x1 < ux2 && y2 > uy1 && y1 < uy2;
    ux1 = std::min(ux1, x1), ux2 = std::max(ux2, x2);
    uy1 = std::min(uy1, y1), uy2 = std::max(uy2, y2);
  }
  const Box outline = ux1 < ux2 ? Box{FixedFloor(ux1), FixedFloor(uy1), FixedCeil(ux2), FixedCeil(uy2)}
                                : Box{0, 0, 0, 0};
  bounded = bounded.Cut(outline);
  if (bounded.Empty()) return true;
  // The line is cut to its box when that box is cut by the picture or the
  // loose box, and always when its glyphs are summed first.
  const bool cut = overlap || outline.x2 - outline.x1 > bounded.x2 - bounded.x1 ||
                   outline.y2 - outline.y1 > bounded.y2 - bounded.y1;
  const Box limit = cut ? bounded : Box{0, 0, p.width, p.height};
  Box inked{limit.x2, limit.y2, limit.x1, limit.y1};
  for (int i = 0; i < n; ++i) {
    const Placed& g = line[size_t(i)];
    inked = {std::min(inked.x1, g.ink_x), std::min(inked.y1, g.ink_y),
             std::max(inked.x2, g.ink_x + g.glyph->width), std::max(inked.y2, g.ink_y + g.glyph->height)};
  }
  inked = inked.Cut(limit);
  if (inked.Empty()) return true;

  const std::uint32_t src = 0xFF000000u | ToPixel(colour);
  const GlyphStore& store = Store();
  p.BeginDirect();
  // Each row of a glyph's ink within the limit: at (x, y), `count` coverages.
  const auto each_ink_row = [&](const Placed& g, auto&& use) {
    const Box ink = Box{g.ink_x, g.ink_y, g.ink_x + g.glyph->width, g.ink_y + g.glyph->height}.Cut(limit);
    for (int y = ink.y1; y < ink.y2; ++y)
      use(ink.x1, y, &store.coverage[size_t(g.glyph->first + (y - g.ink_y) * g.glyph->width + (ink.x1 - g.ink_x))],
          ink.x2 - ink.x1);
  };
  if (!overlap) {
    // One glyph after another, each blended in on its own.
    for (int i = 0; i < n; ++i)
      each_ink_row(line[size_t(i)], [&](int x, int y, const std::uint8_t* cover, int count) {
        BlendRow(p.Row(y) + x, cover, count, src);
      });
  } else {
    // The coverages added up (saturating) over the line's box, then
    // blended in once.
    static std::array<std::uint8_t, 1 << 16> sum_room;
    const int w = limit.x2 - limit.x1, h = limit.y2 - limit.y1;
    if (size_t(w) * size_t(h) > sum_room.size()) return false;
    std::fill_n(sum_room.begin(), w * h, 0);
    for (int i = 0; i < n; ++i)
      each_ink_row(line[size_t(i)], [&](int x, int y, const std::uint8_t* cover, int count) {
        std::uint8_t* sum = &sum_room[size_t((y - limit.y1) * w + (x - limit.x1))];
        for (int k = 0; k < count; ++k) sum[k] = std::uint8_t(std::min(255, sum[k] + cover[k]));
      });
    for (int y = limit.y1; y < limit.y2; ++y) {
      const std::uint8_t* sum = &sum_room[size_t((y - limit.y1) * w)];
      std::uint32_t* row = p.Row(y);
      BlendRow(row + limit.x1, sum, limit.x2 - limit.x1, src);
    }
  }
  cairo_surface_mark_dirty_rectangle(p.surface, inked.x1, inked.y1, inked.x2 - inked.x1, inked.y2 - inked.y1);
  return true;
}

}  // namespace kv
