#pragma once
// Platform internal: a line of text laid from glyph coverages kept after
// their first drawing, so drawing the HUD and the popups costs no heap.
#include <cairo.h>

#include "platform/colour.h"

namespace kv {

struct BitmapPixels;

// Lays the placed glyphs (pen positions in picture pixels) in the colour
// given, pixel for pixel as showing them through the picture's Cairo
// context would. False, with nothing drawn, when a glyph is too large to
// keep or the store is full; the caller then lets Cairo draw the line.
bool LayGlyphs(BitmapPixels& p, cairo_scaled_font_t* font, const cairo_glyph_t* glyphs, int count,
               Colour colour);

}  // namespace kv
