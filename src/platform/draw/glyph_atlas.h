#pragma once
// Platform internal: every glyph the game draws, rasterised once through
// FreeType from the face fontconfig finds, kept as 8-bit coverage in one
// fixed store. Laying and blending the glyphs is the canvas's own work.
#include <cstdint>
#include <string>

namespace kv {

// The game's two Gothic faces.
enum class Face : std::uint8_t { Proportional, Monospaced };
constexpr int kFaceCount = 2;

struct FontKey {
  Face face = Face::Proportional;
  int pixels = 15;
  bool bold = true;
  bool italic = false;
  bool operator==(const FontKey&) const = default;
};

// One glyph: its coverage box placed from the pen on the baseline. The pen
// moves on by fractions of a pixel; each glyph is drawn at the pen's
// position rounded to a whole pixel.
struct Glyph {
  std::int16_t left = 0, top = 0;  // box corner: pen x + left, baseline y - top
  std::uint16_t width = 0, height = 0;
  std::uint16_t pitch = 0;  // bytes a row takes: the width padded with no ink to eight
  std::int32_t advance = 0;  // in 64ths of a pixel
  std::uint32_t coverage = 0;  // offset of pitch x height bytes in the store
};

// A face at one size and weight.
struct SizedFont {
  FontKey key;
  int ascent = 0;  // the cell's top to the baseline
  int height = 0;  // the cell: ascent plus descent, as the face designs them
  int index = 0;  // of this font in the atlas
};

// The font for a key, made on first use (a size beyond the prepared ones).
const SizedFont& FindFont(const FontKey& key);
// The glyph of a Unicode character, made on first use; a character the face
// lacks gets the face's missing-glyph box.
const Glyph& FindGlyph(const SizedFont& font, char32_t c);
const std::uint8_t* Coverage(const Glyph& g);

// Makes the fonts and glyphs the game shows before its first tick: every
// printable ASCII character in the sizes the game's text uses, and the
// chain figure's sizes up to 40 points.
void PrepareFonts();

// The family fontconfig matched for a face (UTF-8).
std::string MatchedFamily(Face face);

// Bytes the atlas holds, for the benchmarks.
std::size_t AtlasBytesUsed();

}  // namespace kv
