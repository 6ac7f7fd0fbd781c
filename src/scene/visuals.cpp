// Explosion, impact and flash visuals. The particle kinds keep their
// particles in the slot's Work block: integer 0 says they are filled, then
// seven integers per particle.

#include <cmath>
#include <cstdlib>

#include "base/game.h"
#include "base/saturating.h"
#include "platform/draw/canvas.h"
#include "scene/effect_kinds.h"

namespace kv {

namespace {

// One particle, seen through references into the slot's Work block.
struct Particle {
  int& angle;     // degrees, or a count
  int& x;
  int& y;
  int& distance;  // from the centre, or a radius
  int& speed;     // or a period
  int& size;
  int& life;      // 0: dead
};

Particle ParticleOf(Game& g, int slot, int p) {
  // Particle p uses Work integers 1 + 7p through 7 + 7p, in field order, so particle 0 takes
  // integers 1 to 7.
  int* w = &g.effects.Work[slot][1 + 7 * p];
  // Every field is a reference, so writes through the returned Particle land in the slot and last
  // into the next pass.
  return {w[0], w[1], w[2], w[3], w[4], w[5], w[6]};
}

// True on the kind's first pass, which fills the particles.
bool FirstPass(Game& g, int slot) {
  int& ready = g.effects.Work[slot][0];
  // Both spawners set Work[0] to 0, so the first step after a spawn fills the particles, and later
  // passes only move them.
  if (ready != 0) return false;
  ready = 1;
  return true;
}

// The size n that the spawner wrote into the slot's text.
int EffectSize(const Game& g, int slot) {
  // Reads the leading decimal number of the text; strtol gives 0 when there is none, so an empty
  // text means size 0.
  return int(std::strtol(g.effects.Text[slot].c_str(), nullptr, 10));
}

int AtLeast(int v, int floor) { return v < floor ? floor : v; }
int AtMost(int v, int ceiling) { return v > ceiling ? ceiling : v; }

double Radians(int degrees) { return degrees * 3.1415 / 180; }
// A coordinate d along a direction from c, truncated toward zero; worked out
// wide, since particle sizes follow the saved level.
int Along(int c, double trig, long long d) {
  return Saturated(c + static_cast<long long>(trig * static_cast<double>(d)));
}

void Circle(Canvas& c, int cx, int cy, int r) { c.Ellipse(cx - r, cy - r, cx + r, cy + r); }

// A flat ring around the anchor, r wide and r div squash high.
void FlatRing(Canvas& c, int cx, int cy, int r, int squash) {
  // With r 30 and squash 3, the ring is 60 wide and 20 high.
  c.Ellipse(cx - r, cy - r / squash, cx + r, cy + r / squash);
}

Colour Warmer(Colour c) { return Rgb(RedOf(c) + 17, GreenOf(c) + 17, BlueOf(c)); }

// The common per-particle motion of the radial kinds.
void Fly(Game& g, Particle& q, int drag) {
  q.life += 1;
  // Speed drops by the drag each pass but never below 1, so a particle keeps drifting outward.
  q.speed = AtLeast(q.speed - drag, 1);
  q.distance += q.speed;
  // The shrink keys on the shared frame counter, so all particles lose a pixel of size on the same
  // ticks, never going below 1.
  if (g.FrameCounter % 8 == 0) q.size = AtLeast(q.size - 1, 1);
}

}  // namespace

void StepSmoke(Game& g, EffectStep& s) {
  static constexpr Colour kGrey[7] = {Rgb(119, 119, 119), Rgb(102, 102, 102), Rgb(85, 85, 85),
                                      Rgb(68, 68, 68),    Rgb(51, 51, 51),    Rgb(34, 34, 34),
                                      Rgb(17, 17, 17)};
  const EffectTable& e = g.effects;
  const int n = EffectSize(g, s.slot);
  if (FirstPass(g, s.slot)) {
    for (int p = 0; p < 7; ++p) {
      Particle q = ParticleOf(g, s.slot, p);
      q.x = e.TargetX[s.slot] + g.Random(9) - 5;
      q.angle = g.Random(3) + 2;  // spokes
      q.y = e.TargetY[s.slot] + g.Random(20) - 10;
      // The size from the text adds to each puff: n 30 adds 3.
      q.size = g.Random(5) + n / 10;
      q.life = g.Random(15);  // 0: this puff never shows
      q.speed = g.Random(3) + 1;  // rise period
    }
  }
  Canvas& c = g.cg().canvas();
  c.SetPenWidth(1);
  c.SetBrushStyle(BrushStyle::Solid);
  for (int p = 0; p < 7; ++p) {
    Particle q = ParticleOf(g, s.slot, p);
    if (q.life <= 0) continue;
    // Only a puff whose life was rolled above 0 moves; life counts up from that roll, so a puff
    // that starts older greys and dies sooner.
    q.life += 1;
    q.speed = AtLeast(q.speed, 1);
    // A puff rises a pixel on ticks divisible by its period, and drifts sideways on ticks
    // divisible by the period plus 1.
    if (g.FrameCounter % q.speed == 0) q.y -= 1;
    if (g.FrameCounter % (q.speed + 1) == 0) q.x += g.Random(3) - 1;
    // A puff grows at lives 5 and 10, shrinks at 15, 20 and 25, and dies past 29 or as soon as its
    // size falls below 1.
    if (q.life <= 14) {
      if (q.life % 5 == 0) q.size += 1;
    } else if (q.life <= 29) {
      if (q.life % 5 == 0) {
        q.size -= 1;
        if (q.size < 1) q.life = 0;
      }
    } else {
      q.life = 0;
    }
    if (q.life <= 0) continue;
    // The greys darken every five lives: life 12 gives entry 2.
    const Colour pen = kGrey[AtMost(q.life / 5, 6)];
    c.SetPenColour(pen);
    c.SetBrushColour(Warmer(pen));
    Circle(c, q.x, q.y, q.size);
    // Puffs around the centre make the cloud.
    const int d = AtLeast(q.size, 0);
    const int r = AtLeast(q.size > 1 ? q.size - 1 : q.size, 1);
    for (int k = 0; k <= q.angle; ++k) {
      const double a = Radians(70 * k);
      const int px = Along(q.x, std::cos(a), d);
      const int py = Along(q.y, std::sin(a), d);
      Circle(c, px, py, r);
      Circle(c, px + n, py + n / 2, r);
      Circle(c, px + n / 2, py - n / 2, r);
    }
  }
  // The slot ends after age 40, whether or not any puffs remain.
  if (e.Active[s.slot] > 40) EndEffect(g, s.slot);
}

void StepFireball(Game& g, EffectStep& s) {
  static constexpr Colour kFire[9] = {Rgb(238, 170, 0), Rgb(238, 136, 0), Rgb(238, 102, 0),
                                      Rgb(221, 68, 0),  Rgb(170, 34, 0),  Rgb(136, 0, 0),
                                      Rgb(85, 0, 0),    Rgb(51, 0, 0),    Rgb(17, 0, 0)};
  // The flash ring's colour by age 0..13.
  static constexpr Colour kRing[14] = {
      Rgb(255, 204, 0), Rgb(255, 204, 0), Rgb(255, 204, 0), Rgb(255, 204, 0), Rgb(255, 153, 0),
      Rgb(255, 153, 0), Rgb(255, 153, 0), Rgb(255, 68, 0),  Rgb(255, 68, 0),  Rgb(255, 17, 0),
      Rgb(255, 17, 0),  Rgb(170, 0, 0),   Rgb(170, 0, 0),   Rgb(85, 0, 0)};
  EffectTable& e = g.effects;
  const int active = e.Active[s.slot];
  const int n = EffectSize(g, s.slot);
  Canvas& c = g.bak().canvas();
  // The outline thins with age: 5 at age 2, 4 at age 4, and 1 from age 16.
  c.SetPenWidth(AtLeast(5 - active / 4, 1));
  if (FirstPass(g, s.slot)) {
    for (int p = 0; p < 10; ++p) {
      Particle q = ParticleOf(g, s.slot, p);
      q.x = e.TargetX[s.slot] + g.Random(20) - 10;
      q.y = e.TargetY[s.slot] + g.Random(30) - 15;
      q.size = g.Random(4);
      q.life = g.Random(9) + 1;
      // Rising speed starts at n/2 plus a roll of Random(n/2 + 3).
      q.speed = g.Random(n / 2 + 3) + n / 2;
    }
  }
  c.SetBrushStyle(BrushStyle::Solid);
  for (int p = 0; p < 10; ++p) {
    Particle q = ParticleOf(g, s.slot, p);
    if (q.life <= 0) continue;
    q.life += 1;
    q.speed = AtLeast(q.speed, 1);
    q.y -= q.speed;  // the fire rises, slowing down
    // After rising, the speed loses a third plus one each pass: 9 becomes 5, then 3, then 1.
    q.speed = AtLeast(q.speed - (q.speed / 3 + 1), 1);
    if (g.FrameCounter % q.speed == 0) q.x += g.Random(3) - 1;
    if (q.life < 10) {
      // A particle grows only at life 5 (to at most 5), shrinks on lives divisible by 3 from 12 to
      // 27, and dies at 30.
      if (q.life % 5 == 0) q.size = AtMost(q.size + 1, 5);
    } else if (q.life <= 29) {
      if (q.life % 3 == 0) q.size = AtLeast(q.size - 1, 1);
    } else {
      q.life = 0;
    }
    if (q.life <= 0) continue;
    // The fire colour steps every three lives: life 7 gives entry 2.
    const Colour pen = kFire[AtMost(q.life / 3, 8)];
    c.SetPenColour(pen);
    c.SetBrushColour(Warmer(pen));
    // Each particle is drawn twice, with the copy shifted n to the right and n/2 down.
    c.Ellipse(q.x, q.y, q.x + q.size, q.y + q.size);
    c.Ellipse(q.x + n, q.y + n / 2, q.x + q.size + n, q.y + q.size + n / 2);
  }
  // The ring's radius and width are rolled on the first pass, which sees age 2.
  if (active == 2) {
    e.OriginX[s.slot] = g.Random(5) + n / 2 + 2;  // ring radius
    e.OriginY[s.slot] = g.Random(3) + 4;          // ring width
  }
  if (active < 14) {
    c.SetPenColour(kRing[AtLeast(active, 0)]);
    c.SetBrushStyle(BrushStyle::Clear);
    // Each pass the ring's width loses the age, while its radius grows by one.
    c.SetPenWidth(e.OriginY[s.slot] - active);
    FlatRing(c, e.TargetX[s.slot], e.TargetY[s.slot], e.OriginX[s.slot] + active, 3);
  }
  if (active > 30) EndEffect(g, s.slot);
}

void StepDebris(Game& g, EffectStep& s) {
  // Colour by particle life 0..17; older ones keep the pen as it is.
  static constexpr Colour kEmber[18] = {
      Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(238, 0, 0), Rgb(238, 0, 0),
      Rgb(223, 0, 0), Rgb(207, 0, 0), Rgb(191, 0, 0), Rgb(175, 0, 0), Rgb(159, 0, 0),
      Rgb(143, 0, 0), Rgb(127, 0, 0), Rgb(111, 0, 0), Rgb(95, 0, 0),  Rgb(79, 0, 0),
      Rgb(51, 0, 0),  Rgb(34, 0, 0),  Rgb(17, 0, 0)};
  const EffectTable& e = g.effects;
  const int active = e.Active[s.slot];
  const int n = EffectSize(g, s.slot);
  const int cx = e.TargetX[s.slot];
  const int cy = e.TargetY[s.slot];
  if (FirstPass(g, s.slot)) {
    for (int p = 0; p < 10; ++p) {
      Particle q = ParticleOf(g, s.slot, p);
      q.angle = g.Random(360);
      q.size = g.Random(4) + 1;
      q.life = g.Random(9) + 1;
      // Launch speed is n plus a roll, so a larger size throws debris farther.
      q.speed = g.Random(10) + n;
      q.distance = 0;
    }
  }
  Canvas& c = g.bak().canvas();
  c.SetPenWidth(1);
  c.SetBrushStyle(BrushStyle::Solid);
  for (int p = 0; p < 10; ++p) {
    Particle q = ParticleOf(g, s.slot, p);
    if (q.life <= 0) continue;
    Fly(g, q, 3);
    // The spray is twice as wide as high.
    const double a = Radians(q.angle);
    const int px = Along(cx, std::cos(a), q.distance);
    const int py = Along(cy, std::sin(a), q.distance / 2);
    if (q.life <= 17) c.SetPenColour(kEmber[q.life]);
    // The fill follows the pen, so each piece is a solid disc.
    c.SetBrushColour(c.PenColour());
    Circle(c, px, py, q.size);
  }
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetPenWidth(AtLeast(5 - active / 4, 1));
  // The flat ring's radius is 3n + age + 2: n 5 at age 4 gives 21, with a height radius of 7.
  FlatRing(c, cx, cy, 3 * n + active + 2, 3);
  if (active > 17) EndEffect(g, s.slot);
}

void StepBlood(Game& g, EffectStep& s) {
  const EffectTable& e = g.effects;
  const int n = EffectSize(g, s.slot);
  if (FirstPass(g, s.slot)) {
    for (int p = 0; p < 4; ++p) {
      Particle q = ParticleOf(g, s.slot, p);
      q.angle = g.Random(360);
      // Drop size and speed both scale with n: n 10 gives a size of 1 + Random(3) and a speed of 8
      // + Random(5).
      q.size = g.Random(n / 5 + 1) + 1;
      q.life = g.Random(9) + 1;
      q.speed = g.Random(5) + n / 2 + 3;
      q.distance = 0;
      // Unlike debris, each drop keeps its own centre, which the rise below lifts.
      q.x = e.TargetX[s.slot];
      q.y = e.TargetY[s.slot];
    }
  }
  Canvas& c = g.bak().canvas();
  c.SetPenWidth(1);
  c.SetBrushStyle(BrushStyle::Solid);
  for (int p = 0; p < 4; ++p) {
    Particle q = ParticleOf(g, s.slot, p);
    if (q.life <= 0) continue;
    Fly(g, q, 3);
    q.y -= g.FrameCounter % 2;  // the splash rises a pixel every other tick
    Colour colour = Rgb(51, 0, 0);
    // Red up to life 6, then darker shades in steps of four or five lives, and the darkest from
    // life 24 on.
    if (q.life <= 6) {
      colour = kRed;
    } else if (q.life <= 10) {
      colour = Rgb(221, 34, 0);
    } else if (q.life <= 14) {
      colour = Rgb(187, 51, 0);
    } else if (q.life <= 18) {
      colour = Rgb(153, 34, 0);
    } else if (q.life <= 23) {
      colour = Rgb(102, 17, 0);
    }
    c.SetPenColour(colour);
    c.SetBrushColour(colour);
    const double a = Radians(q.angle);
    // Unlike the debris spray, the splash spreads as far up and down as sideways.
    Circle(c, Along(q.x, std::cos(a), q.distance), Along(q.y, std::sin(a), q.distance), q.size);
  }
  if (e.Active[s.slot] > 24) EndEffect(g, s.slot);
}

void StepSparks(Game& g, EffectStep& s) {
  // Colours by particle life 0..15 (the last one held).
  static constexpr Colour kBright[16] = {
      kWhite,          kWhite,          kWhite,          kWhite,          kWhite,
      Rgb(255, 255, 238), Rgb(255, 255, 204), Rgb(255, 221, 187), Rgb(255, 187, 170),
      Rgb(221, 170, 153), Rgb(187, 153, 136), Rgb(153, 119, 119), Rgb(102, 102, 102),
      Rgb(68, 68, 68),    Rgb(34, 34, 34),    Rgb(17, 17, 17)};
  static constexpr Colour kGrey[16] = {
      kWhite,          kWhite,          kWhite,          kWhite,          kWhite,
      Rgb(221, 221, 221), Rgb(187, 187, 187), Rgb(170, 170, 170), Rgb(153, 153, 153),
      Rgb(136, 136, 136), Rgb(119, 119, 119), Rgb(102, 102, 102), Rgb(85, 85, 85),
      Rgb(68, 68, 68),    Rgb(34, 34, 34),    Rgb(17, 17, 17)};
  const EffectTable& e = g.effects;
  const bool bright = e.Kind[s.slot] == kBrightSparks;
  // Bright sparks use ten particles and plain ones use four; every loop runs to the same count.
  const int count = bright ? 10 : 4;
  const int n = EffectSize(g, s.slot);
  if (FirstPass(g, s.slot)) {
    for (int p = 0; p < count; ++p) {
      Particle q = ParticleOf(g, s.slot, p);
      q.angle = g.Random(360);
      q.size = g.Random(n / 5 + 1) + (bright ? 1 : 3);  // streak length
      q.life = g.Random(9) + 1;
      q.speed = g.Random(bright ? 5 : 4) + n / 2 + 3;
      q.distance = 0;
      q.x = e.TargetX[s.slot];
      q.y = e.TargetY[s.slot];
    }
  }
  Canvas& c = g.bak().canvas();
  for (int p = 0; p < count; ++p) {
    Particle q = ParticleOf(g, s.slot, p);
    if (q.life <= 0) continue;
    q.life += 1;
    // Bright sparks slow by 3 a pass and plain ones by 2, never dropping below 1.
    q.speed = AtLeast(q.speed - (bright ? 3 : 2), 1);
    q.distance += q.speed;
    // The streak shortens by Random(2) + 1 each pass, down to a floor of 1.
    q.size = AtLeast(q.size - (g.Random(2) + 1), 1);
    // The pen thins by one every two lives: a bright spark is 2 wide at life 2 and 1 wide from
    // life 4.
    c.SetPenWidth(AtLeast((bright ? 3 : 2) - q.life / 2, 1));
    c.SetPenColour((bright ? kBright : kGrey)[AtMost(q.life, 15)]);
    const double a = Radians(q.angle);
    const double cos_a = std::cos(a);
    const double sin_a = std::sin(a);
    c.MoveTo(Along(q.x, cos_a, q.distance), Along(q.y, sin_a, q.distance));
    c.LineTo(Along(q.x, cos_a, q.distance + q.size), Along(q.y, sin_a, q.distance + q.size));
    // Distance moves on to the streak's tip, so the next pass's streak starts one speed beyond it.
    q.distance += q.size;
  }
  // Bright sparks last until after age 17, plain ones until after age 8.
  if (e.Active[s.slot] > (bright ? 17 : 8)) EndEffect(g, s.slot);
}

void StepShockRing(Game& g, EffectStep& s) {
  EffectTable& e = g.effects;
  const bool direct = e.Kind[s.slot] == kDirectHitRing;  // else the rocket's blast
  const int active = e.Active[s.slot];
  const int cx = e.TargetX[s.slot];
  const int cy = e.TargetY[s.slot];
  // Depth grows with the anchor's y below 199: at y 299 it is 10.
  const int depth = (cy - 199) / 10;
  // Pale green (direct hit) or pale blue (blast), fading to black.
  const auto shade = [direct](int k) {
    const int r = direct ? 187 : 170, gr = direct ? 204 : 187, b = direct ? 170 : 204;
    // Each step k takes 17 off all three channels, floored at 0: a direct hit at k 11 has reached
    // (0, 17, 0).
    return Rgb(AtLeast(r - 17 * k, 0), AtLeast(gr - 17 * k, 0), AtLeast(b - 17 * k, 0));
  };
  int& ring_speed = e.OriginX[s.slot];
  int& ring_radius = e.OriginY[s.slot];
  // Both values are set on the first pass, at age 2. A direct hit starts at radius depth + 30,
  // moving 20 a pass. A blast starts at radius depth + 5, moving depth a pass.
  if (active == 2) {
    ring_speed = direct ? 20 : depth;
    ring_radius = depth + (direct ? 30 : 5);
  }
  Canvas& c = g.bak().canvas();
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetPenColour(shade(active - 2));
  c.SetPenWidth(AtLeast(10 - active / 2, 1));
  const int r = ring_radius;
  // Draws at the old radius, then grows it; the speed falls by 5 to a floor of 1, so a direct
  // hit's steps run 20, 15, 10, 5, 1.
  ring_radius += ring_speed;
  ring_speed = AtLeast(ring_speed - 5, 1);
  // A direct hit draws a full circle; a blast draws a ring a quarter as high as it is wide.
  FlatRing(c, cx, cy, r, direct ? 1 : 4);

  // The particles are filled after the ring has been drawn once, so this pass both rolls and draws
  // them.
  if (FirstPass(g, s.slot)) {
    for (int p = 0; p < 10; ++p) {
      Particle q = ParticleOf(g, s.slot, p);
      q.angle = g.Random(360);
      // Streak length grows with g.my.Level; the sum is formed in long long before Saturated
      // brings it back to an int.
      q.size = Saturated(g.Random(20) + static_cast<long long>(g.my.Level) + 10);
      q.life = g.Random(9) + 1;
      if (direct) {
        q.speed = g.Random(15) + 15;
        q.distance = g.Random(10) + 10;
      } else {
        q.speed = g.Random(15) + depth;
        q.distance = g.Random(5) + 5;
      }
    }
  }
  if (!direct) c.SetBrushStyle(BrushStyle::Solid);
  for (int p = 0; p < 10; ++p) {
    Particle q = ParticleOf(g, s.slot, p);
    if (q.life <= 0) continue;
    Fly(g, q, 3);
    // Particle colour darkens with the particle's own life, not with the ring's age.
    c.SetPenColour(shade(q.life - 2));
    const double a = Radians(q.angle);
    const double cos_a = std::cos(a);
    const double sin_a = std::sin(a);
    if (direct) {
      c.SetPenWidth(AtLeast(8 - q.life, 1));
      // A direct hit draws each particle as a streak from distance - size/2 to distance + size.
      c.MoveTo(Along(cx, cos_a, q.distance - q.size / 2), Along(cy, sin_a, q.distance - q.size / 2));
      const long long tip = static_cast<long long>(q.distance) + q.size;
      c.LineTo(Along(cx, cos_a, tip), Along(cy, sin_a, tip));
    } else {
      const int w = AtLeast(5 - q.life, 1);
      c.SetBrushColour(c.PenColour());
      c.SetPenWidth(w);
      // A blast draws a disc of radius w; its vertical offset takes off only a quarter of the
      // size, against half for x.
      Circle(c, Along(cx, cos_a, q.distance - q.size / 2),
             Along(cy, sin_a, q.distance - (q.size / 2) / 2), w);
    }
  }
  if (active > 17) EndEffect(g, s.slot);
}

void StepShellFlash(Game& g, EffectStep& s) {
  // Ages 2 to 8 are the only ones read, so the two black entries are never drawn.
  static constexpr Colour kFlash[9] = {kBlack,           kBlack,          Rgb(255, 255, 170),
                                       Rgb(221, 204, 0), Rgb(187, 85, 0), Rgb(170, 34, 0),
                                       Rgb(102, 17, 0),  Rgb(51, 0, 0),   Rgb(17, 0, 0)};
  const int active = g.effects.Active[s.slot];
  Canvas& glow = g.bak().canvas();
  glow.SetPenWidth(1);
  // A violent shake of the picture that calms down.
  const int w = AtLeast(100 - 5 * active, 1);
  // The shake range is 90 at age 2 and falls by 5 a pass, down to 25 on the last pass at age 15.
  const int down = g.Random(w);
  const int up = g.Random(w);
  const int right = g.Random(w);
  const int left = g.Random(w);
  // The cg picture is copied onto itself, shifted by the difference of two rolls on each axis, so
  // it can move either way.
  g.cg().canvas().BitBlt(right - left, down - up, 600, 400, g.cg(), 0, 0, RasterOp::Copy);
  // On ages 2 to 8 the whole back canvas is filled with that age's flash colour.
  if (active >= 2 && active <= 8) {
    glow.SetBrushStyle(BrushStyle::Solid);
    glow.SetPenColour(kFlash[active]);
    glow.SetBrushColour(kFlash[active]);
    glow.Rectangle(0, 0, 600, 400);
  }
  if (active > 14) EndEffect(g, s.slot);
}

void StepHurtFlash(Game& g, EffectStep& s) {
  Canvas& glow = g.bak().canvas();
  glow.SetPenWidth(1);
  glow.SetBrushStyle(BrushStyle::Solid);
  glow.SetPenColour(Rgb(170, 0, 0));
  glow.SetBrushColour(Rgb(170, 0, 0));
  // Fills the whole 600 by 400 back canvas red for a single pass; the slot ends in the same pass.
  glow.Rectangle(0, 0, 600, 400);
  EndEffect(g, s.slot);
}

void StepSwirl(Game& g, EffectStep& s) {
  static constexpr Colour kAqua[7] = {Rgb(0, 221, 255), Rgb(0, 187, 221), Rgb(0, 153, 187),
                                      Rgb(0, 119, 153), Rgb(0, 85, 119),  Rgb(0, 68, 85),
                                      Rgb(0, 51, 51)};
  const EffectTable& e = g.effects;
  const int cx = e.TargetX[s.slot];
  const int cy = e.TargetY[s.slot];
  if (FirstPass(g, s.slot)) {
    // Eight sparkles start 36 degrees apart, at a radius of 10 plus a roll, on an ellipse a third
    // as high as it is wide; j starts at 1, so the first sparkle sits at 36 degrees.
    for (int j = 1; j <= 8; ++j) {
      Particle q = ParticleOf(g, s.slot, j - 1);
      q.distance = g.Random(5) + 10;  // radius
      const double a = Radians(36 * j);
      q.x = Along(cx, std::cos(a), q.distance);
      q.y = Along(cy, std::sin(a), q.distance / 3);
      q.size = g.Random(3) + 5;
      // Starting lives of 2 to 9 put each sparkle at a different point in its size and colour
      // cycle.
      q.life = j + 1;
      q.speed = g.Random(6) + 1;  // climb
    }
  }
  Canvas& c = g.bak().canvas();
  c.SetPenWidth(1);
  c.SetBrushStyle(BrushStyle::Solid);
  for (int j = 1; j <= 8; ++j) {
    Particle q = ParticleOf(g, s.slot, j - 1);
    if (q.life <= 0) continue;
    q.life += 1;
    q.distance += q.speed;
    // Outward and upward in a spiral.
    const double a = Radians(36 * j + 10 * q.life);
    q.x = Along(cx, std::cos(a), q.distance);
    // Subtracting the whole distance lifts the sparkle as its circle widens.
    q.y = Along(cy, std::sin(a), q.distance / 3) - q.distance;
    // On every fifth tick, all sparkles shrink and slow by one, each with a floor of 1.
    if (g.FrameCounter % 5 == 0) {
      q.size = AtLeast(q.size - 1, 1);
      q.speed = AtLeast(q.speed - 1, 1);
    }
    // A sparkle grows at lives 5 and 10 (to at most 5), shrinks at 15, 20 and 25, and dies at 30.
    if (q.life < 15) {
      if (q.life % 5 == 0) q.size = AtMost(q.size + 1, 5);
    } else if (q.life <= 29) {
      if (q.life % 5 == 0) q.size = AtLeast(q.size - 1, 1);
    } else {
      q.life = 0;
    }
    // Colours cycle by life mod 7; a dead sparkle still sets the pen and brush, but the test below
    // keeps it from drawing.
    const Colour pen = kAqua[q.life % 7];
    c.SetPenColour(pen);
    // A darker fill now and then, taken off the packed value as a whole.
    c.SetBrushColour(g.Random(2) == 0 ? Colour(pen - 1118481u) : pen);
    // Drawn in the box up and to the left of its point, shifted 20 pixels down.
    if (q.life > 0) c.Ellipse(q.x - q.size, q.y - q.size + 20, q.x, q.y + 20);
  }
  // At age a a sparkle's life is j + a, so every sparkle has died by age 29 and the passes until
  // age 60 draw nothing.
  if (e.Active[s.slot] > 60) EndEffect(g, s.slot);
}

}  // namespace kv
