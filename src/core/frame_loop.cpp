/*
 * Runs each timer tick. ScreenTick counts the tick, then shows the title picture, the difficulty
 * screen or a game-screen frame, and Timer1Timer then updates the mission clock and retunes the
 * timer toward twelve ticks a second. A mission frame draws the sky and the ground bands onto cg
 * and clears bak to black, which serves as a glow layer. Actors, the aim, the crosshair, effects
 * and the HUD are then drawn, and bak is ORed over cg before the screen shakes and the scope is
 * drawn. ClampPlayerStats runs after each mission frame that is drawn, and keeps the record and
 * actor 0 within their ranges.
 */
#include "core/frame_loop.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "base/data_tables.h"
#include "base/game.h"
#include "base/game_texts.h"
#include "combat/actors.h"
#include "combat/damage.h"
#include "combat/hud.h"
#include "combat/results.h"
#include "combat/weapons.h"
#include "core/screen_flow.h"
#include "platform/draw/canvas.h"
#include "platform/files/text.h"
#include "scene/effect_table.h"

namespace kv {

namespace {

// The clock's time is counted in days, so scaling by this value turns a fraction of a day into
// milliseconds, and 1000 divided by it turns a second into days.
constexpr double kMillisecondsPerDay = 86400000.0;

// Whole seconds of the time of day of a date-time difference, as the clock's
// decoding into hours, minutes and seconds gives them (days dropped).
int SecondsOfDay(double days) {
  double whole;
  // modf splits off the whole days. fabs makes a negative difference give the same positive
  // fraction, so -0.25 days gives 0.25.
  const double fraction = std::fabs(std::modf(days, &whole));
  const long long ms = std::llround(fraction * kMillisecondsPerDay);
  // For example, 1.5 days gives 43200000 ms and 43200 s. The % 86400 turns a fraction that rounds
  // up to a whole day into 0 rather than 86400.
  return int(ms / 1000 % 86400);
}

// Once a second the timer is nudged toward twelve ticks a second.
void RetuneTimer(Game& g, double now) {
  // NextRetuneTime is in days, like now, so the retune runs at most once per second of clock time.
  // The negated test also returns when now is not a number.
  if (!(now > g.NextRetuneTime)) return;
  g.NextRetuneTime = now + 1000.0 / kMillisecondsPerDay;
  const int n = g.TicksThisSecond;
  int& interval = g.form.Timer1.Interval;
  // Fifteen ticks in the last second lengthen the interval by 3. Nine ticks shorten it by 3, but
  // only when it stays at 70 or more, so 75 becomes 72 while 71 stays 71. Eleven or twelve ticks
  // leave it alone.
  if (n >= 13) {
    interval += n - 12;
  } else if (n <= 10 && interval + n - 12 >= 70) {
    interval += n - 12;
  }
  g.TicksThisSecond = 0;
}

// The rectangle reaches one pixel past each side of the 600x400 area, so its pen outline falls
// outside and the whole layer becomes black. Black is the colour that the OR in LayGlowLayer
// leaves without effect.
void ClearGlowLayer(Game& g) {
  Canvas& c = g.bak().canvas();
  c.SetBrushStyle(BrushStyle::Solid);
  c.SetBrushColour(kBlack);
  c.SetPenColour(kBlack);
  c.Rectangle(-1, -1, 601, 401);
}

// The OR leaves cg unchanged under bak's black pixels and brightens it under anything else drawn
// there.
void LayGlowLayer(Game& g) { g.cg().canvas().BitBlt(0, 0, 600, 400, g.bak(), 0, 0, RasterOp::Or); }

void CopyFullPicture(Game& g) { g.cg().canvas().BitBlt(0, 0, 600, 400, g.FullPicture(), 0, 0, RasterOp::Copy); }

void DrawCentredLine(Canvas& c, const std::string& text, int y) {
  c.TextOut(150 - c.TextWidth(text) / 2, y, text);
}

// Extream is offered only after at least one clear of Hard.
bool ExtreamUnlocked(const Game& g) { return g.my.ClearCount[kHard] > 0; }

// The text is drawn on the black bak and ORed over the full picture, so only the letters change
// it.
void DrawDifficultyScreen(Game& g) {
  CopyFullPicture(g);
  ClearGlowLayer(g);
  Canvas& c = g.bak().canvas();
  c.SetFontSize(10);
  c.SetFontStyle(true);
  c.SetFontColour(kWhite);
  c.SetBrushColour(kBlack);
  DrawCentredLine(c, "SELECT DIFFICULY", 70);
  const int shown = ExtreamUnlocked(g) ? 4 : 3;
  for (int d = 0; d < shown; ++d) {
    std::string line = DifficultyName(d);
    // The chosen line gains its arrows on even frames only, so it blinks.
    if (d == g.my.Difficulty && g.FrameCounter % 2 == 0) line = "> " + line + " <";
    DrawCentredLine(c, line, 100 + 20 * d);
  }
  const int d = g.my.Difficulty;
  // The range check keeps a difficulty read from a save from indexing past Scores. The table lists
  // the ten scores of the chosen difficulty, best at index 0, from y 250 down in steps of 12.
  if (d >= 0 && d < kDifficulties) {
    DrawCentredLine(c, DifficultyName(d), 220);
    for (int i = 1; i <= 10; ++i) {
      DrawCentredLine(c, ShownText(g, Tx::kRankingLine, {std::to_string(i), std::to_string(g.my.Scores[d][i - 1])}),
                      250 + 12 * (i - 1));
    }
  }
  LayGlowLayer(g);
}

// Speed 1 skips every fourth frame and speed 2 every third; any other speed skips none. While
// paused, every frame is skipped.
bool SkipThisFrame(const Game& g) {
  const int speed = g.my.GameSpeed;
  return (speed == 1 && g.FrameCounter % 4 == 0) || (speed == 2 && g.FrameCounter % 3 == 0) ||
         g.Paused == 1;
}

// The text is drawn straight onto cg after the frame, with a clear brush so it has no background
// box. Its colour steps through BlinkColour, and the solid brush is restored afterwards.
void DrawHitReturnKey(Game& g) {
  Canvas& c = g.cg().canvas();
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetFontStyle(true);
  c.SetFontSize(9);
  c.SetFontColour(BlinkColour(g));
  c.TextOut(5, 380, "HIT RETURN KEY");
  c.SetBrushStyle(BrushStyle::Solid);
}

void GameScreenTick(Game& g) {
  // Reloading, moving and firing run before the skip test, so they go on every tick. Skipped
  // frames only lose MissionFrame and the clamping.
  ReloadTick(g);
  // Once ResultDelay is set to 1, it counts up each tick. The result screen appears 19 ticks
  // later, and that tick draws nothing else.
  if (g.ResultDelay >= 1) {
    ++g.ResultDelay;
    if (g.ResultDelay >= 20) {
      g.ResultDelay = 0;
      ShowResultScreen(g);
      return;
    }
  }
  if (g.my.MoveDir >= 1 && g.InMission) MovePlayer(g, g.my.MoveDir);
  if (g.FireHeld == 1 && g.InMission) FireTick(g);
  if (SkipThisFrame(g)) return;
  MissionFrame(g);
  if (g.InMission) {
    ClampPlayerStats(g);
    KillTick(g);
  }
  if (!g.InMission) DrawHitReturnKey(g);
}

void DrawSky(Game& g) {
  // The sky scrolls at a fifth of the view's speed: a ViewOffset of 100 gives s = 20.
  const int s = g.ViewOffset() / 5;
  g.cg().canvas().BitBlt(s - 60, 0, s + 780, 200, g.SkyPicture(), 0, 0, RasterOp::Copy);
}

void ShakeScreen(Game& g) {
  if (g.ScreenShake <= 0) return;
  // ScreenShake counts the frames still left to shake. Each shaken frame nudges the aim and copies
  // cg onto itself at a random offset.
  --g.ScreenShake;
  // Each pair is drawn left before right; one expression would leave the
  // order of the two draws to the compiler.
  const int x_up = g.Random(4);
  g.my.AimX += x_up - g.Random(4);
  const int y_up = g.Random(4);
  g.my.AimY += y_up - g.Random(4);
  const int dy = g.Random(9);
  const int dx = g.Random(9);
  g.cg().canvas().BitBlt(dx - 4, dy - 4, dx + 596, dy + 396, g.cg(), 0, 0, RasterOp::Copy);
}

// The black strips of the lens that would show ground outside the battlefield.
void BlackOutLensEdges(Canvas& c, int r, int ax, int ay) {
  if (r == 100) {
    if (ax > 500) c.Rectangle(450 - (3 * (ax - 500)) / 2, 50, 450, 350);
    if (ax < 100) c.Rectangle(150, 50, (300 - 3 * ax) / 2 + 150, 350);
    if (ay > 300) c.Rectangle(150, 350 - (3 * (ay - 300)) / 2, 450, 350);
    if (ay < 100) c.Rectangle(150, 50, 450, (300 - 3 * ay) / 2 + 50);
  } else if (r == 50) {
    if (ax > 550) c.Rectangle(450 - 3 * (ax - 550), 50, 450, 350);
    if (ax < 50) c.Rectangle(150, 50, 300 - 3 * ax, 350);
    if (ay > 350) c.Rectangle(150, 350 - 3 * (ay - 350), 450, 350);
    if (ay < 50) c.Rectangle(150, 50, 450, 200 - 3 * ay);
  } else if (r == 25) {
    if (ax > 575) c.Rectangle(450 - 6 * (ax - 575), 50, 450, 350);
    if (ax < 25) c.Rectangle(150, 50, 300 - 6 * ax, 350);
    if (ay > 375) c.Rectangle(150, 350 - 6 * (ay - 375), 450, 350);
    if (ay < 25) c.Rectangle(150, 50, 450, 200 - 6 * ay);
  }
}

void DrawScope(Game& g) {
  // The scope appears only with the M700 and is drawn after the shake and the glow, so the lens
  // enlarges the finished picture.
  if (g.my.CurrentWeapon != kM700) return;
  constexpr int kRadius[] = {100, 50, 25};
  const int zoom = g.my.ScopeZoom;
  // A ScopeZoom of 0, 1 or 2 gives a radius of 100, 50 or 25.
  const int r = (zoom >= 0 && zoom <= 2) ? kRadius[zoom] : 0;
  const int ax = g.my.AimX, ay = g.my.AimY;
  Canvas& c = g.cg().canvas();
  c.SetPenColour(kBlack);
  c.CopyRect(150, 50, 450, 350, g.cg(), ax - r, ay - r, ax + r, ay + r);
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetPenWidth(30);
  // Eleven ellipses, each 30 pixels wide and each 20 pixels larger than the last, blacken the area
  // around the round lens.
  for (int i = 0; i <= 10; ++i) c.Ellipse(150 - 20 * i, 50 - 20 * i, 450 + 20 * i, 350 + 20 * i);
  c.SetBrushStyle(BrushStyle::Solid);
  c.SetBrushColour(kBlack);
  c.SetPenWidth(1);
  BlackOutLensEdges(c, r, ax, ay);
  c.SetPenWidth(1);
  // The crosshair crosses the window's centre at 300,200, where the lens is centred.
  c.MoveTo(300, 0);
  c.LineTo(300, 400);
  c.MoveTo(0, 200);
  c.LineTo(600, 200);
}

}  // namespace

void Timer1Timer(Game& g) {
  ScreenTick(g);
  const double now = g.Now();
  // Only the time of day of the difference is kept, so a mission clock wraps after 24 hours.
  if (g.InMission) g.MissionSeconds = SecondsOfDay(now - g.MissionStartTime);
  // The tick is drawn before the clock and the retune, so a retune takes effect from the next
  // tick.
  RetuneTimer(g, now);
}

void ScreenTick(Game& g) {
  ++g.TicksThisSecond;
  // FrameCounter runs from 0 to 999 and wraps. Blinking (%2, %9) and frame skipping read it.
  if (++g.FrameCounter > 999) g.FrameCounter = 0;
  if (g.ScreenMode == kTitleScreen) {
    CopyFullPicture(g);
  } else if (g.ScreenMode == kDifficultyScreen) {
    DrawDifficultyScreen(g);
  } else {
    GameScreenTick(g);
  }
}

// Outside a mission, the full picture stands in for sky and ground, but effects and the shake
// still run.
void MissionFrame(Game& g) {
  Canvas& c = g.cg().canvas();
  if (g.InMission) {
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetBrushColour(g.GroundColour);
    c.SetPenColour(g.GroundColour);
    // No ground rectangle: the bands cover all of the ground.
    DrawSky(g);
  } else {
    CopyFullPicture(g);
  }
  ClearGlowLayer(g);
  if (g.InMission) {
    DrawGroundBands(g);
    ActorTick(g);
    AimTick(g);
    DrawCrosshair(g);
  }
  DrawEffects(g);
  // The HUD and the prompts appear only while a mission runs on the game screens. The prompts come
  // after the scope, so the lens never covers them.
  const bool playing = g.OnGameScreens() && g.InMission;
  if (playing) DrawHud(g);
  LayGlowLayer(g);
  ShakeScreen(g);
  DrawScope(g);
  if (playing) DrawPrompts(g);
}

void DrawGroundBands(Game& g) {
  static constexpr Colour kBands[16] = {
      Rgb(216, 199, 148), Rgb(207, 188, 138), Rgb(184, 167, 116), Rgb(175, 156, 106),
      Rgb(152, 135, 84),  Rgb(143, 124, 74),  Rgb(136, 119, 68),  Rgb(128, 112, 64),
      Rgb(120, 103, 52),  Rgb(112, 96, 48),   Rgb(104, 87, 36),   Rgb(96, 80, 32),
      Rgb(88, 71, 20),    Rgb(80, 64, 16),    Rgb(72, 55, 4),     Rgb(64, 48, 0)};
  Canvas& c = g.cg().canvas();
  c.SetPenWidth(1);
  c.MoveTo(0, 200);
  c.LineTo(600, 200);
  const int m = g.my.GroundShift % 4;
  c.SetBrushStyle(BrushStyle::Solid);
  // Each band reaches down to the bottom, the later ones painted over it, so
  // only its rows above every later band's top show: only those are painted.
  int top[16];
  // With m = 0 the tops are 200, 201, 204, 209 and so on up to 425, so bands lower down are
  // taller. m = GroundShift % 4 moves band i down by m·i, so m = 2 puts band 3 at 215.
  for (int i = 0; i < 16; ++i) top[i] = 200 + i * i + m * i;
  int shows_to[16];
  int covered_from = g.cg().Height();
  // Walking up from the last band, shows_to[i] is the highest top among the later bands, or the
  // picture's height for band 15.
  for (int i = 15; i >= 0; --i) {
    shows_to[i] = covered_from;
    covered_from = std::min(covered_from, top[i]);
  }
  for (int i = 0; i < 16; ++i) {
    c.SetBrushColour(kBands[i]);
    c.SetPenColour(kBands[i]);
    // A band hidden below a later one, or below the picture, is skipped. This happens to band 15
    // at 425 on a 400-high picture when m = 0.
    if (top[i] < shows_to[i]) c.Rectangle(0, top[i], 600, shows_to[i]);
  }
}

Colour BlinkColour(const Game& g) {
  static constexpr Colour kBlink[9] = {Rgb(255, 255, 0), Rgb(255, 221, 0), Rgb(255, 187, 0),
                                       Rgb(255, 153, 0), Rgb(221, 119, 0), Rgb(187, 85, 0),
                                       Rgb(153, 68, 0),  Rgb(119, 51, 0),  Rgb(85, 34, 0)};
  // The colour steps one shade per frame from yellow to dark brown and starts over every nine
  // frames.
  return kBlink[g.FrameCounter % 9];
}

void ClampPlayerStats(Game& g) {
  tmy& my = g.my;
  if (my.Money > 999999999) my.Money = 999999999;
  if (my.Mission < 0) my.Mission = 0;
  if (my.GroundShift < 0) my.GroundShift = 0;
  if (my.PanelCounter < 0) my.PanelCounter = 0;
  // Worked out wide: a save may hold any level.
  const long long panel_limit = static_cast<long long>(my.Level) + 8;
  if (my.PanelCounter > panel_limit) my.PanelCounter = static_cast<int>(std::min<long long>(panel_limit, INT_MAX));
  tman& p = g.actors[0];
  if (p.hp > p.hp_max) p.hp = p.hp_max;
  if (p.hp < 0) p.hp = 0;
  if (p.sp > p.sp_max) p.sp = p.sp_max;
  if (p.sp < 0) p.sp = 0;
  if (p.tp < 0) p.tp = 0;
  if (p.tp > 100) p.tp = 100;
  // Level 3 caps experience at 80. The cap is worked out in 64 bits and clamped into int, so any
  // level read from a save neither overflows nor wraps.
  const long long experience_limit = 10LL * p.level + 50;
  if (p.experience > experience_limit) {
    p.experience = static_cast<int>(std::clamp<long long>(experience_limit, INT_MIN, INT_MAX));
  }
  if (p.experience < 0) p.experience = 0;
  int& member11 = my.WeaponSpare[kWeaponMember11];
  if (member11 < 0) member11 = 0;
  if (member11 > 100) member11 = 100;
  if (my.DamageBonus < 0) my.DamageBonus = 0;
  for (int m : {kWeaponMember19, kWeaponMember20, kWeaponMember21}) {
    if (my.WeaponSpare[m] < 0) my.WeaponSpare[m] = 0;
  }
}

}  // namespace kv
