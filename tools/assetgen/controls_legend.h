// The small table of controls on the title picture, in English and Japanese.
#pragma once
#include <cairo.h>

namespace assetgen {

// Two panels in the upper corners, clear of the title lettering in the middle.
void ControlsLegend(cairo_t* cr);
// The same panels for the English title (cg/en/cr.jpg): the English words
// alone, one row a control.
void ControlsLegendEnglish(cairo_t* cr);
// The same panels for a gamepad, shown on the title while one is plugged in.
void PadControlsLegend(cairo_t* cr);
// The pad's panels for the English title (cg/en/cr_pad.jpg).
void PadControlsLegendEnglish(cairo_t* cr);

}  // namespace assetgen
