#include "platform/laid_text.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// c * a + d * (255 - a), over 255 and rounded, for the two 8-bit channels
// of a word held 16 bits apart (red and blue, or green alone): each lane's
// sum stays below 65536, so the lanes never carry into each other.
inline std::uint32_t MixLanes(std::uint32_t c, std::uint32_t d, std::uint32_t a) {
  std::uint32_t v = c * a + d * (255 - a) + 0x00800080;
  v += (v >> 8) & 0x00FF00FF;
  return (v >> 8) & 0x00FF00FF;
}

// One pixel of a glyph row: kept, replaced or mixed by its coverage.
inline void BlendPixel(std::uint32_t* out, std::uint32_t a, std::uint32_t colour) {
  if (a == 0) return;
  if (a == 255) {
    *out = colour;
    return;
  }
  const std::uint32_t d = *out;
  *out = MixLanes(colour & 0x00FF00FF, d & 0x00FF00FF, a) | (MixLanes((colour >> 8) & 0xFF, (d >> 8) & 0xFF, a) << 8);
}

#if defined(__SSE2__)
// Four pixels at once, each channel in a 16-bit lane, the same sums and
// rounding as MixLanes (an untouched pixel mixes back to itself).
inline void BlendFour(std::uint32_t* out, const std::uint8_t* in, __m128i colour16) {
  std::uint32_t four;
  std::memcpy(&four, in, 4);
  if (four == 0) return;
  if (four == 0xFFFFFFFF) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(colour16, colour16));
    return;
  }
  const __m128i zero = _mm_setzero_si128();
  __m128i a = _mm_cvtsi32_si128(int(four));
  a = _mm_unpacklo_epi8(a, a);
  a = _mm_unpacklo_epi8(a, a);  // each coverage byte four times
  const __m128i a_lo = _mm_unpacklo_epi8(a, zero), a_hi = _mm_unpackhi_epi8(a, zero);
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
  const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
  const auto mix = [&](__m128i dd, __m128i aa) {
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(colour16, aa), _mm_mullo_epi16(dd, _mm_sub_epi16(full, aa)));
    v = _mm_add_epi16(v, half);
    v = _mm_add_epi16(v, _mm_srli_epi16(v, 8));
    return _mm_srli_epi16(v, 8);
  };
  const __m128i lo = mix(_mm_unpacklo_epi8(d, zero), a_lo), hi = mix(_mm_unpackhi_epi8(d, zero), a_hi);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
}
#endif

void DrawGlyph(BitmapPixels& p, ClipBox clip, const Glyph& g, int x, int y, std::uint32_t colour) {
  const int x1 = std::max(x, clip.x1), x2 = std::min(x + int(g.width), clip.x2);
  const int y1 = std::max(y, clip.y1), y2 = std::min(y + int(g.height), clip.y2);
  if (x1 >= x2 || y1 >= y2) return;
  const std::uint8_t* coverage = Coverage(g);
#if defined(__SSE2__)
  const __m128i colour16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), _mm_setzero_si128());
#endif
  // Groups of four may run on over the row's padding (no ink: the pixels
  // mix back to themselves) while they stay inside the clip.
  const int padded_x2 = std::min(x + int(g.pitch), clip.x2);
  for (int row = y1; row < y2; ++row) {
    const std::uint8_t* in = coverage + std::size_t(row - y) * g.pitch + (x1 - x);
    std::uint32_t* out = p.Row(row) + x1;
    int n = x2 - x1;
#if defined(__SSE2__)
    for (int room = padded_x2 - x1; n > 0 && room >= 4; n -= 4, room -= 4, in += 4, out += 4)
      BlendFour(out, in, colour16);
#else
    (void)padded_x2;
#endif
    for (; n > 0; --n, ++in, ++out) BlendPixel(out, *in, colour);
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
