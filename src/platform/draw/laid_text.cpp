#include "platform/draw/laid_text.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/draw/pixels.h"
#include "platform/files/text.h"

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

// CP932 decoded through a table made once from the system's converter, so
// laying a line that changes every tick (a figure of the HUD) calls no
// library. A byte or pair the code page lacks becomes U+FFFD and decoding
// goes on at the next byte, as the converter does.
class Cp932Table {
 public:
  Cp932Table() {
    for (int b = 0; b < 256; ++b) single_[b] = LeadRow(unsigned(b)) >= 0 ? kBad : One(std::string(1, char(b)));
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      const int row = LeadRow(lead);
      if (row < 0) continue;
      // A whole row at once when every pair of it converts; else pair by pair.
      std::string pairs;
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
        if (trail != 0x7F) pairs += {char(lead), char(trail)};
      const std::u32string row_chars = Chars(pairs);
      const bool whole = row_chars.size() == pairs.size() / 2 && row_chars.find(kBad) == std::u32string::npos;
      std::size_t next = 0;
      for (unsigned trail = 0; trail < 256; ++trail) {
        char32_t& c = double_[row][trail];
        c = 0;  // not a pair: the lead byte alone is bad
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC) continue;
        c = whole ? row_chars[next++] : One(std::string{char(lead), char(trail)});
        if (c == kBad) c = 0;
      }
    }
  }
  // The next character at *at.
  char32_t Next(std::string_view sjis, std::size_t* at) const {
    const auto b = static_cast<unsigned char>(sjis[*at]);
    const int row = LeadRow(b);
    if (row >= 0 && *at + 1 < sjis.size()) {
      if (const char32_t c = double_[row][static_cast<unsigned char>(sjis[*at + 1])]) {
        *at += 2;
        return c;
      }
    }
    *at += 1;
    return single_[b];
  }

 private:
  static constexpr char32_t kBad = 0xFFFD;
  static int LeadRow(unsigned b) { return b >= 0x81 && b <= 0x9F ? int(b - 0x81) : b >= 0xE0 && b <= 0xFC ? int(b - 0xE0 + 31) : -1; }
  static std::u32string Chars(const std::string& sjis) {
    const std::string utf8 = ToUtf8(sjis);
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
      for (int k = 1; k < length && i + std::size_t(k) < utf8.size(); ++k) c = (c << 6) | (utf8[i + std::size_t(k)] & 0x3F);
      out += c;
      i += std::size_t(length);
    }
    return out;
  }
  static char32_t One(const std::string& sjis) {
    const std::u32string c = Chars(sjis);
    return c.size() == 1 ? c[0] : kBad;
  }
  char32_t single_[256];
  char32_t double_[60][256];
};

const Cp932Table& Cp932() {
  static const Cp932Table* table = new Cp932Table();  // made once, kept
  return *table;
}

// Decodes and lays the line into the glyph and pen arrays given.
void LayInto(const SizedFont& font, std::string_view sjis, const Glyph** glyphs, std::int32_t* pen, int room,
             int* count, int* advance) {
  const Cp932Table& table = Cp932();
  int n = 0;
  std::int64_t x = 0;  // in 64ths of a pixel
  for (std::size_t at = 0; at < sjis.size() && n < room;) {
    const Glyph& g = FindGlyph(font, table.Next(sjis, &at));
    glyphs[n] = &g;
    pen[n] = std::int32_t((x + 32) >> 6);
    x += g.advance;
    ++n;
  }
  *count = n;
  *advance = int((x + 32) >> 6);
}

}  // namespace

void MakeCp932Table() { Cp932(); }

void MakeGlyphsOf(const SizedFont& font, std::string_view sjis) {
  const Cp932Table& table = Cp932();
  for (std::size_t at = 0; at < sjis.size();) FindGlyph(font, table.Next(sjis, &at));
}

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

// A glyph's rows: n pixels of each, of which `room` (n or more) may be
// touched in groups, the ones past n being the row's padding with no ink.
struct GlyphRows {
  std::uint32_t* out;
  std::ptrdiff_t out_pitch;  // in pixels
  const std::uint8_t* in;
  std::size_t in_pitch;
  int rows, n, room;
};

void BlendRows(GlyphRows g, std::uint32_t colour) {
#if defined(__SSE2__)
  const __m128i colour16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), _mm_setzero_si128());
#endif
  for (int row = 0; row < g.rows; ++row, g.out += g.out_pitch, g.in += g.in_pitch) {
    std::uint32_t* out = g.out;
    const std::uint8_t* in = g.in;
    int n = g.n;
#if defined(__SSE2__)
    for (int room = g.room; n > 0 && room >= 4; n -= 4, room -= 4, in += 4, out += 4) BlendFour(out, in, colour16);
#endif
    for (; n > 0; --n, ++in, ++out) BlendPixel(out, *in, colour);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) inline __m256i MixWide(__m256i colour16, __m256i d, __m256i a) {
  __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(colour16, a),
                               _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
  v = _mm256_add_epi16(v, _mm256_set1_epi16(128));
  v = _mm256_add_epi16(v, _mm256_srli_epi16(v, 8));
  return _mm256_srli_epi16(v, 8);
}

// Eight pixels at once where the processor has AVX2: the same sums and
// rounding, twice as wide; a glyph's rows are padded to eight.
__attribute__((target("avx2"))) void BlendRowsWide(GlyphRows g, std::uint32_t colour) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i colour16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(colour)), zero);
  // Each coverage byte four times, pixels 0-3 in the low half, 4-7 in the high.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                          4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
  // Every row has the same width: so many groups of eight, then the rest
  // (a glyph cut by the picture's edge) blended narrow afterwards.
  int groups = 0;
  while (g.n - 8 * groups > 0 && g.room - 8 * groups >= 8) ++groups;
  for (int row = 0; row < g.rows; ++row) {
    std::uint32_t* out = g.out + row * g.out_pitch;
    const std::uint8_t* in = g.in + std::size_t(row) * g.in_pitch;
    for (int k = 0; k < groups; ++k, in += 8, out += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, in, 8);
      if (eight == 0) continue;
      __m256i* at = reinterpret_cast<__m256i*>(out);
      if (eight == ~std::uint64_t(0)) {
        _mm256_storeu_si256(at, _mm256_packus_epi16(colour16, colour16));
        continue;
      }
      const __m256i a =
          _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_cvtsi64_si128(std::int64_t(eight))), spread);
      const __m256i d = _mm256_loadu_si256(at);
      const __m256i lo = MixWide(colour16, _mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(a, zero));
      const __m256i hi = MixWide(colour16, _mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(a, zero));
      _mm256_storeu_si256(at, _mm256_packus_epi16(lo, hi));
    }
  }
  // Leaving the wide registers' upper halves dirty would make every narrow
  // instruction after them wait.
  _mm256_zeroupper();
  if (g.n > 8 * groups)
    BlendRows({g.out + 8 * groups, g.out_pitch, g.in + 8 * groups, g.in_pitch, g.rows, g.n - 8 * groups,
               g.room - 8 * groups},
              colour);
}
#endif

using GlyphBlender = void (*)(GlyphRows, std::uint32_t);

GlyphBlender ChooseBlender() {
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx2")) return BlendRowsWide;
#endif
  return BlendRows;
}

void DrawGlyph(BitmapPixels& p, ClipBox clip, const Glyph& g, int x, int y, std::uint32_t colour) {
  static const GlyphBlender blend = ChooseBlender();
  const int x1 = std::max(x, clip.x1), x2 = std::min(x + int(g.width), clip.x2);
  const int y1 = std::max(y, clip.y1), y2 = std::min(y + int(g.height), clip.y2);
  if (x1 >= x2 || y1 >= y2) return;
  // Groups may run on over the row's padding (no ink: the pixels mix back
  // to themselves) while they stay inside the clip.
  const int padded_x2 = std::min(x + int(g.pitch), clip.x2);
  blend({p.Row(y1) + x1, p.stride / 4, Coverage(g) + std::size_t(y1 - y) * g.pitch + (x1 - x), g.pitch, y2 - y1,
         x2 - x1, padded_x2 - x1},
        colour);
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
