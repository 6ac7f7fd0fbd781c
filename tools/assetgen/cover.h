// Cover on the battlefield: the sandbag-and-concrete rubble at its six
// damage stages and its collapse (30 x 30 frames, resting on the bottom
// row), and the protective wall (260 x 260).
#pragma once
#include "paint.h"

namespace assetgen {

void DrawRubble(cairo_t* cr, int stage);
void DrawRubbleCollapse(cairo_t* cr, int frame);
void DrawWall(cairo_t* cr);

}  // namespace assetgen
