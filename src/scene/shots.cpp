/*
 * Steps the shot kinds of the effect table. On each pass a shot draws a tracer, or a grenade body,
 * for its age. Once that age passes the kind's limit, the shot ends its slot and passes the impact
 * to a hand-off on g.hand_offs. Enemy shots and shells draw successive segments of a straight line
 * from their fixed position to their target. Rockets, bullets and grenades home in: each pass
 * moves them a fraction of the remaining distance, and their stored target x is turned into a view
 * x every pass. The move is computed once and used both to draw and to advance, so each segment
 * starts where the shot stood.
 */
#include <string>

#include "base/game.h"
#include "platform/draw/canvas.h"
#include "scene/effect_kinds.h"
#include "scene/effect_table.h"
#include "sound/sound.h"

namespace kv {

namespace {

// The move of a homing shot this tick: a d-th of the way to its target,
// at least one pixel while it is not there.
struct HomingMove {
  int tx;  // the target's view x now
  int dx, dy;
};

int Creep(int from, int to, int divisor) {
  int d = (to - from) / divisor;
  // Below one whole step it still moves one pixel toward the target, and once there it stays:
  // going from 10 to 12 with divisor 3, 2 / 3 is 0, so the move is 1.
  if (d == 0) d = from < to ? 1 : from > to ? -1 : 0;
  return d;
}

HomingMove HomingStep(Game& g, int slot, int divisor) {
  const EffectTable& e = g.effects;
  HomingMove m;
  m.tx = g.ViewX(e.TargetX[slot]);  // the target stays on its world point
  m.dx = Creep(e.PosX[slot], m.tx, divisor);
  m.dy = Creep(e.PosY[slot], e.TargetY[slot], divisor);
  return m;
}

void MoveShot(Game& g, int slot, const HomingMove& m) {
  g.effects.PosX[slot] += m.dx;
  g.effects.PosY[slot] += m.dy;
}

void DrawTracer(Game& g, int slot, const HomingMove& m) {
  Canvas& c = g.bak().canvas();
  const int x = g.effects.PosX[slot];
  const int y = g.effects.PosY[slot];
  c.MoveTo(x, y);
  c.LineTo(x + m.dx, y + m.dy);
}

// The next p-th of the straight path of an enemy shot, wider each tick.
void StraightTracer(Game& g, int slot, int parts) {
  const EffectTable& e = g.effects;
  // Each pass draws the next of `parts` equal steps: with parts 3 and a run of 90 pixels, sx is
  // 30, and age 3 draws from 30 to 60.
  const int sx = (e.TargetX[slot] - e.PosX[slot]) / parts;
  const int sy = (e.TargetY[slot] - e.PosY[slot]) / parts;
  const int n = e.Active[slot] - 2;
  Canvas& c = g.bak().canvas();
  // A slot's first pass sees age 2, so n starts at 0 and the pen at width 1, growing by one each
  // pass.
  c.SetPenWidth(e.Active[slot] - 1);
  c.MoveTo(e.PosX[slot] + n * sx, e.PosY[slot] + n * sy);
  c.LineTo(e.PosX[slot] + (n + 1) * sx, e.PosY[slot] + (n + 1) * sy);
}

// Colour of a shot by k = (Active - 2) div 2, the last entry held.
template <int N>
Colour FadeByPairs(const Colour (&row)[N], int active) {
  // Ages 2 and 3 give entry 0, ages 4 and 5 give entry 1, and so on; k is clamped at both ends of
  // the row.
  int k = (active - 2) / 2;
  if (k < 0) k = 0;
  if (k > N - 1) k = N - 1;
  return row[k];
}

void MissSound(Game& g) {
  static constexpr const char* kMisses[3] = {"miss.wav", "miss2.wav", "miss3.wav"};
  // Rolls below 3 pick one of the three sounds; any higher roll plays nothing.
  const int r = g.Random(6);
  if (r < 3) PlayWave(g, kShotSoundChannel, kMisses[r]);
}

}  // namespace

void StepEnemyShot(Game& g, EffectStep& s) {
  static constexpr Colour kFade[4] = {kWhite, Rgb(204, 221, 170), Rgb(119, 136, 102),
                                      Rgb(51, 68, 34)};
  EffectTable& e = g.effects;
  const int active = e.Active[s.slot];
  // Age 2 and below is white, ages 3 and 4 take the middle entries, and age 5 and up take the
  // darkest.
  g.bak().canvas().SetPenColour(kFade[active <= 2 ? 0 : active >= 5 ? 3 : active - 2]);
  StraightTracer(g, s.slot, 3);
  // The segment is drawn before this check, so the pass that ends the shot at age 6 still draws
  // one.
  if (active <= 5) return;
  EndEffect(g, s.slot);
  // The hand-off gets the origin y and target x; a positive result goes on to damage, with 0 as
  // its first argument, and anything else counts as a miss.
  const int dmg = g.hand_offs.enemy_shot_damage(g, e.OriginY[s.slot], e.TargetX[s.slot]);
  if (dmg > 0) {
    g.hand_offs.damage(g, 0, dmg);
  } else {
    MissSound(g);
  }
}

void StepShell(Game& g, EffectStep& s) {
  static constexpr Colour kFade[5] = {kWhite, Rgb(255, 255, 204), Rgb(238, 238, 170),
                                      Rgb(221, 221, 136), Rgb(170, 170, 85)};
  EffectTable& e = g.effects;
  g.bak().canvas().SetPenColour(FadeByPairs(kFade, e.Active[s.slot]));
  StraightTracer(g, s.slot, 10);
  // A shell draws ten segments, at ages 2 to 11, and explodes on the next pass; its target x is a
  // view x, turned into a world x for the blast.
  if (e.Active[s.slot] <= 11) return;
  EndEffect(g, s.slot);
  g.hand_offs.explode(g, g.WorldX(e.TargetX[s.slot]), e.TargetY[s.slot], 2);
}

void StepRocket(Game& g, EffectStep& s) {
  static constexpr Colour kFade[6] = {kWhite, Rgb(255, 204, 170), Rgb(238, 170, 119),
                                      Rgb(221, 136, 51), Rgb(204, 85, 17), Rgb(170, 102, 0)};
  EffectTable& e = g.effects;
  const HomingMove m = HomingStep(g, s.slot, 3);
  Canvas& c = g.bak().canvas();
  c.SetPenColour(FadeByPairs(kFade, e.Active[s.slot]));
  // The trail thins with age, from 8 at age 2 down to 1 at age 9.
  c.SetPenWidth(10 - e.Active[s.slot]);
  DrawTracer(g, s.slot, m);
  MoveShot(g, s.slot, m);
  // Ends from age 11 on, at whatever point the homing has reached by then.
  if (e.Active[s.slot] < 11) return;
  EndEffect(g, s.slot);
  g.hand_offs.explode(g, g.WorldX(m.tx), e.TargetY[s.slot], 1);
}

void StepBullet(Game& g, EffectStep& s) {
  static constexpr Colour kFade[6] = {Rgb(255, 204, 170), Rgb(238, 170, 136), Rgb(221, 153, 85),
                                      Rgb(204, 136, 51),  Rgb(187, 85, 17),   Rgb(170, 68, 0)};
  EffectTable& e = g.effects;
  const HomingMove m = HomingStep(g, s.slot, 2);
  Canvas& c = g.bak().canvas();
  c.SetPenColour(FadeByPairs(kFade, e.Active[s.slot]));
  c.SetPenWidth((e.PosY[s.slot] - 199) / 50);  // thinner toward the horizon
  DrawTracer(g, s.slot, m);
  MoveShot(g, s.slot, m);
  // Targets lower on screen fly fewer passes: at y 340, (400 - 340) / 30 + 1 = 3, so the bullet
  // ends at age 4.
  const int flight = (400 - e.TargetY[s.slot]) / 30 + 1;
  if (e.Active[s.slot] <= flight) return;
  EndEffect(g, s.slot);
  // The hit test gets the target's current view x, not the bullet's own position.
  g.hand_offs.shot_hit_test(g, m.tx, e.TargetY[s.slot]);
}

void StepGrenade(Game& g, EffectStep& s) {
  EffectTable& e = g.effects;
  const HomingMove m = HomingStep(g, s.slot, 2);
  // Unlike the other shots, a grenade is drawn on the cg canvas.
  Canvas& c = g.cg().canvas();
  c.SetPenColour(Rgb(17, 85, 68));
  c.SetPenWidth(1);
  c.SetBrushStyle(BrushStyle::Solid);
  c.SetBrushColour(Rgb(0, 68, 51));
  int r = 10 - e.Active[s.slot];  // it shrinks as it flies away
  if (r < 1) r = 1;
  c.Ellipse(e.PosX[s.slot] - r, e.PosY[s.slot] - r, e.PosX[s.slot] + r, e.PosY[s.slot] + r);
  MoveShot(g, s.slot, m);
  // A grenade flies nine passes longer than a bullet at the same depth: at y 340 its limit is 12.
  const int flight = (400 - e.TargetY[s.slot]) / 30 + 10;
  if (e.Active[s.slot] <= flight) return;
  EndEffect(g, s.slot);
  // The bang plays here, and the blast itself, of size 0, comes from the hand-off.
  PlayWave(g, kShotSoundChannel, "bom.wav");
  g.hand_offs.explode(g, g.WorldX(m.tx), e.TargetY[s.slot], 0);
}

}  // namespace kv
