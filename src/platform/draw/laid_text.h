#pragma once
// Platform internal: a line of game text laid out from the glyph atlas and
// blended onto a picture.
#include <cstdint>
#include <string_view>

#include "platform/draw/glyph_atlas.h"
#include "platform/draw/raster.h"

namespace kv {

struct BitmapPixels;

constexpr int kLaidRoom = 64;  // bytes (and so glyphs) a kept line holds

// A line's glyphs and where each one is drawn from the start: the pen's
// position rounded to whole pixels.
struct LaidText {
  const SizedFont* font = nullptr;
  char sjis[kLaidRoom] = {};
  int bytes = 0;
  int count = 0;
  int advance = 0;  // the whole line's width, rounded to whole pixels
  const Glyph* glyphs[kLaidRoom] = {};
  std::int32_t pen[kLaidRoom] = {};
  unsigned last_use = 0;
  // The arrays above, or a long line's own.
  const Glyph* const* glyph_list = glyphs;
  const std::int32_t* pen_list = pen;
};

// The game draws the same few strings tick after tick: each is converted
// from CP932 and laid once, then found in a fixed table. A line longer than
// a kept line's room is laid afresh each time, cut at its room's end.
const LaidText& Lay(const SizedFont& font, std::string_view sjis);

// Makes the table laying decodes CP932 with (at start-up; else on first use).
void MakeCp932Table();

// Makes the glyph of every character of the text in the font, laying nothing.
void MakeGlyphsOf(const SizedFont& font, std::string_view sjis);

// Blends the line's glyphs in the colour with their pen positions from x
// on the baseline, cut to the clip box. Where a glyph is fully covered the
// colour replaces the pixel; elsewhere it is mixed in by the coverage.
void DrawLaid(BitmapPixels& p, ClipBox clip, const LaidText& text, int x, int baseline, std::uint32_t colour);

}  // namespace kv
