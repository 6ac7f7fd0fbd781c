#include "platform/laid_text.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "platform/pixels.h"
#include "platform/text.h"

namespace kv {

namespace {

constexpr int kSets = 64, kWays = 4;
constexpr int kLongRoom = 1024;  // the room of a line laid afresh

// A long line's room: the same shape with more of it.
struct LongText {
  LaidText head;
  const Glyph* glyphs[kLongRoom] = {};
  std::int32_t pen[kLongRoom] = {};
};

// The next character of UTF-8 text (the converter's output is well formed).
char32_t NextCharacter(const std::string& utf8, std::size_t* at) {
  const auto byte = [&](std::size_t i) { return i < utf8.size() ? static_cast<unsigned char>(utf8[i]) : 0u; };
  const unsigned lead = byte(*at);
  int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
  for (int i = 1; i < length; ++i) c = (c << 6) | (byte(*at + std::size_t(i)) & 0x3F);
  *at += std::size_t(length);
  return c;
}

// Converts and lays the line into the glyph and pen arrays given.
void LayInto(const SizedFont& font, std::string_view sjis, const Glyph** glyphs, std::int32_t* pen, int room,
             int* count, int* advance) {
  static std::string utf8 = [] {
    std::string s;
    s.reserve(4 * kLongRoom);
    return s;
  }();
  ToUtf8(sjis, utf8);
  int n = 0, x = 0;
  for (std::size_t at = 0; at < utf8.size() && n < room;) {
    const Glyph& g = FindGlyph(font, NextCharacter(utf8, &at));
    glyphs[n] = &g;
    pen[n] = x;
    x += g.advance;
    ++n;
  }
  *count = n;
  *advance = x;
}

}  // namespace

const LaidText& Lay(const SizedFont& font, std::string_view sjis) {
  static LaidText* table = new LaidText[kSets * kWays];
  static LongText* long_text = new LongText();
  static unsigned clock = 0;
  if (sjis.size() > std::size_t(kLaidRoom)) {
    LaidText& t = long_text->head;
    t.font = &font;
    t.bytes = -1;
    t.glyph_list = long_text->glyphs;
    t.pen_list = long_text->pen;
    LayInto(font, sjis.substr(0, kLongRoom), long_text->glyphs, long_text->pen, kLongRoom, &t.count, &t.advance);
    return t;
  }
  const std::size_t hash = std::hash<std::string_view>{}(sjis) ^ (std::size_t(font.index) * 0x9E3779B97F4A7C15ull);
  LaidText* set = table + (hash % kSets) * kWays;
  LaidText* oldest = set;
  for (LaidText* e = set; e != set + kWays; ++e) {
    if (e->font == &font && e->bytes == int(sjis.size()) && std::memcmp(e->sjis, sjis.data(), sjis.size()) == 0) {
      e->last_use = ++clock;
      return *e;
    }
    if (e->last_use < oldest->last_use) oldest = e;
  }
  LaidText& e = *oldest;
  e.font = &font;
  e.bytes = int(sjis.size());
  std::memcpy(e.sjis, sjis.data(), sjis.size());
  e.last_use = ++clock;
  LayInto(font, sjis, e.glyphs, e.pen, kLaidRoom, &e.count, &e.advance);
  return e;
}

namespace {

// c * a + d * (255 - a), over 255 and rounded, for one 8-bit channel.
inline std::uint32_t Mix(std::uint32_t c, std::uint32_t d, std::uint32_t a) {
  const std::uint32_t v = c * a + d * (255 - a) + 128;
  return (v + (v >> 8)) >> 8;
}

void DrawGlyph(BitmapPixels& p, ClipBox clip, const Glyph& g, int x, int y, std::uint32_t colour) {
  const int x1 = std::max(x, clip.x1), x2 = std::min(x + int(g.width), clip.x2);
  const int y1 = std::max(y, clip.y1), y2 = std::min(y + int(g.height), clip.y2);
  if (x1 >= x2 || y1 >= y2) return;
  const std::uint8_t* coverage = Coverage(g);
  const std::uint32_t r = (colour >> 16) & 0xFF, gr = (colour >> 8) & 0xFF, b = colour & 0xFF;
  for (int row = y1; row < y2; ++row) {
    const std::uint8_t* in = coverage + std::size_t(row - y) * g.width + (x1 - x);
    std::uint32_t* out = p.Row(row);
    for (int col = x1; col < x2; ++col, ++in) {
      const std::uint32_t a = *in;
      if (a == 0) continue;
      if (a == 255) {
        out[col] = colour;
        continue;
      }
      const std::uint32_t d = out[col];
      out[col] = (Mix(r, (d >> 16) & 0xFF, a) << 16) | (Mix(gr, (d >> 8) & 0xFF, a) << 8) | Mix(b, d & 0xFF, a);
    }
  }
}

}  // namespace

void DrawLaid(BitmapPixels& p, ClipBox clip, const LaidText& text, int x, int baseline, std::uint32_t colour) {
  const Glyph* const* glyphs = text.glyph_list;
  const std::int32_t* pen = text.pen_list;
  int left = 1 << 30, right = -(1 << 30), top = 1 << 30, bottom = -(1 << 30);
  for (int i = 0; i < text.count; ++i) {
    const Glyph& g = *glyphs[i];
    if (g.width == 0) continue;
    const int gx = x + pen[i] + g.left, gy = baseline - g.top;
    DrawGlyph(p, clip, g, gx, gy, colour);
    left = std::min(left, gx);
    right = std::max(right, gx + int(g.width));
    top = std::min(top, gy);
    bottom = std::max(bottom, gy + int(g.height));
  }
  if (left < right) p.AddInk(left, top, right, bottom);
}

}  // namespace kv
