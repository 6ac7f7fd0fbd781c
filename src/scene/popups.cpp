// Popup numbers, banners and the music title.

#include <cstdlib>

#include "base/game.h"
#include "platform/draw/canvas.h"
#include "scene/effect_kinds.h"

namespace kv {

namespace {

// A shimmer cycling over eight ticks: bright, darker, back to bright.
int CycleStep(int active) {
  static constexpr int kStep[8] = {0, 1, 2, 3, 4, 3, 2, 1};
  // The double modulo keeps a negative age inside 0 to 7: an age of -1 gives 7.
  return kStep[((active % 8) + 8) % 8];
}

// The fading colour of a popup: its main colour below age 30, then six
// darker steps two ages apart.
Colour PopupColour(int kind, int active) {
  static constexpr Colour kRed[7] = {Rgb(255, 112, 112), Rgb(221, 80, 80), Rgb(187, 48, 48),
                                     Rgb(153, 16, 16),   Rgb(119, 0, 0),   Rgb(85, 0, 0),
                                     Rgb(51, 0, 0)};
  static constexpr Colour kBlue[7] = {Rgb(47, 151, 255), Rgb(16, 112, 221), Rgb(0, 80, 187),
                                      Rgb(0, 51, 153),   Rgb(0, 0, 119),    Rgb(0, 0, 85),
                                      Rgb(0, 0, 51)};
  static constexpr Colour kWhiteFade[7] = {kWhite,           Rgb(221, 221, 221), Rgb(187, 187, 187),
                                           Rgb(153, 153, 153), Rgb(85, 85, 85),  Rgb(51, 51, 51),
                                           Rgb(17, 17, 17)};
  int step = 0;
  // Ages 30 and 31 give step 1, ages 38 and 39 give step 5, and age 40 and up give the darkest
  // step, 6.
  if (active >= 30) step = active >= 40 ? 6 : (active - 30) / 2 + 1;
  if (kind == kLossPopup) return kRed[step];
  if (kind == kGainPopup) return kBlue[step];
  return kWhiteFade[step];
}

}  // namespace

void StepPopup(Game& g, EffectStep& s) {
  EffectTable& e = g.effects;
  const int kind = e.Kind[s.slot];
  const std::string& text = e.Text[s.slot];
  e.TargetY[s.slot] += s.bounce;  // drawn where it was, jumps for the next pass
  Canvas& c = g.cg().canvas();
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetFontStyle(true);
  int size = 10;
  if (kind == kGaugePopup) size = 8;
  // Gauge popups, and gain texts longer than three bytes, use the smaller 8-point font.
  if (kind == kGainPopup && text.size() > 3) size = 8;
  c.SetFontSize(size);
  // Gauge popups sit 10 pixels below their point, and every popup is centred on vx by half its
  // measured width.
  if (kind == kGaugePopup) s.vy += 10;
  s.vx -= c.TextWidth(text) / 2;
  c.SetFontColour(kBlack);
  // A black copy one pixel down and to the right forms the shadow.
  c.TextOut(s.vx + 1, s.vy + 1, text);
  // Loss popups skip the full-colour layer, so only the fading colour is drawn over their shadow.
  if (kind != kLossPopup) {
    c.SetFontColour(PopupColour(kind, 0));
    c.TextOut(s.vx, s.vy, text);
  }
  c.SetFontColour(PopupColour(kind, e.Active[s.slot]));
  c.TextOut(s.vx, s.vy, text);
  c.SetBrushStyle(BrushStyle::Solid);
  // Popups age twice per pass.
  if (e.Active[s.slot] > 42) e.Active[s.slot] = -1;
  // After the end value of -1, this increment leaves 0, which the pass skips as less than 1, so
  // the slot is free again.
  e.Active[s.slot] += 1;
}

void StepBanner(Game& g, EffectStep& s) {
  static constexpr Colour kShimmer[5] = {kWhite, Rgb(221, 221, 221), Rgb(187, 187, 187),
                                         Rgb(153, 153, 153), Rgb(119, 119, 119)};
  EffectTable& e = g.effects;
  const std::string& text = e.Text[s.slot];
  Canvas& c = g.cg().canvas();
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetFontSize(10);
  c.SetFontStyle(true);
  // Centres the text on the drawing point both across and down.
  s.vx -= c.TextWidth(text) / 2;
  s.vy -= c.TextHeight(text) / 2;
  c.SetFontColour(Rgb(85, 85, 85));
  c.TextOut(s.vx + 1, s.vy + 1, text);
  // CycleStep never returns more than 4, so the five-entry table covers every case.
  c.SetFontColour(kShimmer[CycleStep(e.Active[s.slot])]);
  c.TextOut(s.vx, s.vy, text);
  // Past age 34 the banner ends and its text is emptied.
  if (e.Active[s.slot] > 34) {
    EndEffect(g, s.slot);
    e.Text[s.slot].clear();
  }
  c.SetBrushStyle(BrushStyle::Solid);
}

void StepMusicTitle(Game& g, EffectStep& s) {
  static constexpr Colour kShimmer[5] = {Rgb(221, 255, 255), Rgb(187, 221, 255),
                                         Rgb(153, 187, 221), Rgb(119, 153, 187),
                                         Rgb(85, 119, 153)};
  EffectTable& e = g.effects;
  const int active = e.Active[s.slot];
  int& x = e.TargetX[s.slot];
  // Drawn on the back canvas in a small, non-bold font, unlike the other texts here.
  Canvas& c = g.bak().canvas();
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetFontSize(6);
  c.SetFontStyle(false);
  // It slides in from the left, eases to a stop, and later slides back out.
  if (active >= 0 && active <= 30 && x < 3) x += -x / 7 + 1;
  // At x 3 the move is 197 / 7 + 1 = 29, so the title goes to -26 on the first outward pass.
  if (active >= 60 && active <= 90 && x > -200) x -= std::abs(x - 200) / 7 + 1;
  c.SetFontColour(kShimmer[CycleStep(active)]);
  // The stored text goes through Shown on each pass, so the caption follows the current
  // translation setting.
  c.TextOut(x, e.TargetY[s.slot], Shown(g, e.Text[s.slot]));
  // Ending past age 70 cuts the slide-out short: it runs only from age 60 until then.
  if (active > 70) {
    EndEffect(g, s.slot);
    e.Text[s.slot].clear();
  }
}

void InstallMusicCaptions(Game& g) {
  // The caption spawns off screen at x -200, near the bottom at y 390, and slides in from there.
  g.hand_offs.music_caption = [](Game& game, const std::string& sjis) {
    SpawnText(game, -200, 390, kMusicTitle, sjis);
  };
}

}  // namespace kv
