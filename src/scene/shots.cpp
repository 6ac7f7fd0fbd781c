#include "scene/shots.h"

#include <string>

#include "combat/damage.h"
#include "core/data_tables.h"
#include "core/game.h"
#include "platform/canvas.h"
#include "scene/effect_kinds.h"
#include "scene/effect_table.h"
#include "sound/sound.h"

namespace kv {

namespace {

// Explosions and the whizz of a near miss share one sound channel.
constexpr int kShotSoundChannel = 4;

// What a bullet of each firearm does to the actor it hits.
struct DamageRow {
  int tman::*immune;
  int spread;  // RandInt(spread) + base + DamageBonus
  int base;
};
constexpr DamageRow kDamageRows[5] = {
    {&tman::immune_small_arms, 5, 1},     // AK-47
    {&tman::immune_rifle, 5, 5},          // M700
    {&tman::immune_rocket_shot, 5, 300},  // RPG-7
    {&tman::immune_small_arms, 3, 1},     // P220
    {&tman::immune_small_arms, 5, 1},     // PK
};

// The move of a homing shot this tick: a d-th of the way to its target,
// at least one pixel while it is not there.
struct HomingMove {
  int tx;  // the target's view x now
  int dx, dy;
};

int Creep(int from, int to, int divisor) {
  int d = (to - from) / divisor;
  if (d == 0) d = from < to ? 1 : from > to ? -1 : 0;
  return d;
}

HomingMove HomingStep(Game& g, int slot, int divisor) {
  const EffectTable& e = g.effects;
  HomingMove m;
  m.tx = e.TargetX[slot] + g.ViewOffset();  // the target stays on its world point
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
  const int sx = (e.TargetX[slot] - e.PosX[slot]) / parts;
  const int sy = (e.TargetY[slot] - e.PosY[slot]) / parts;
  const int n = e.Active[slot] - 2;
  Canvas& c = g.bak().canvas();
  c.SetPenWidth(e.Active[slot] - 1);
  c.MoveTo(e.PosX[slot] + n * sx, e.PosY[slot] + n * sy);
  c.LineTo(e.PosX[slot] + (n + 1) * sx, e.PosY[slot] + (n + 1) * sy);
}

// Colour of a shot by k = (Active - 2) div 2, the last entry held.
template <int N>
Colour FadeByPairs(const Colour (&row)[N], int active) {
  int k = (active - 2) / 2;
  if (k < 0) k = 0;
  if (k > N - 1) k = N - 1;
  return row[k];
}

// Chance in 100 that a bullet reaching a soldier really hits him.
int SoldierHitChance(const Game& g, int y) {
  if (g.my.CurrentWeapon != kAk47) return 90;
  int t = 95;
  if (y <= 220) t -= 20;
  if (y <= 240) t -= 15;
  if (y <= 260) t -= 10;
  return t;
}

// The visible reaction of the hit actor; false when a soldier dodges it.
bool ShowImpact(Game& g, tman& a, int px, int py) {
  switch (a.kind) {
    case kSoldierKind:
    case kAttackingSoldierKind:
      if (g.Random(100) >= SoldierHitChance(g, a.y)) return false;
      SpawnText(g, px, py, kBlood, std::to_string(a.width));
      return true;
    case kRubbleKind:
      SpawnText(g, px, py, kBrightSparks, std::to_string(a.width));
      if (a.frame < 5) a.frame += 1;  // the rubble's damage stage
      return true;
    case kTruckKind:
      SpawnText(g, px, py, kBrightSparks, std::to_string(a.height));
      return true;
    case kTruckWreckKind:
    case kBmpKind:
    case kBmpWreckKind:
      SpawnText(g, px, py, kSparks, std::to_string(a.height / 2 + 1));
      return true;
    default:
      return true;
  }
}

void BulletDamage(Game& g, tman& a) {
  const int weapon = g.my.CurrentWeapon;
  if (weapon < 0 || weapon > 4) return;
  const DamageRow& row = kDamageRows[weapon];
  if (a.*row.immune != 0) return;
  a.hp -= g.Random(row.spread) + row.base + g.my.DamageBonus;
}

// Whether view point (px, py) lies inside the actor's box, large boxes
// shrunk by 3 pixels on each side.
bool UnderPoint(const Game& g, const tman& a, int px, int py) {
  const int mx = a.width > 9 ? 3 : 0;
  const int my = a.height > 9 ? 3 : 0;
  const int vx = a.x + g.ViewOffset();
  return vx - a.width + mx < px && px < vx + a.width - mx &&
         a.y - a.height + my < py && py < a.y + a.height - my;
}

bool Hittable(const tman& a) { return a.active >= 1 && (a.hp >= 1 || a.wreck >= 1); }

// A bullet's hit on actor id; false when the actor dodged it.
bool BulletHits(Game& g, int id, int px, int py) {
  tman& a = g.actors[id];
  // Single-shot weapons need a new click.
  if (g.my.CurrentWeapon != kAk47 && g.my.CurrentWeapon != kPk) {
    g.FireHeld = 0;
    g.FireCooldown = 0;
  }
  if (!ShowImpact(g, a, px, py)) return false;
  g.LastTarget = id;
  if (a.wreck == 0) {
    g.my.Hits += 1;
    BulletDamage(g, a);
  }
  return true;
}

void MissSound(Game& g) {
  static constexpr const char* kMisses[3] = {"miss.wav", "miss2.wav", "miss3.wav"};
  const int r = g.Random(6);
  if (r < 3) PlayWave(g, kShotSoundChannel, kMisses[r]);
}

void BlastDamage(Game& g, int x, int y, int size) {
  const int r = 4 * size;
  for (int id = 1; id < kActorCount; ++id) {
    tman& a = g.actors[id];
    if (a.active < 1 || a.hp < 1 || a.hurt_by_blast < 1) continue;
    if (!(x - r < a.x && a.x < x + r && y - r / 3 < a.y && a.y < y + r / 3)) continue;
    SpawnText(g, a.x + g.ViewOffset(), a.y, kFireball, std::to_string(a.width));
    SpawnText(g, a.x + g.ViewOffset(), a.y, kSmoke, std::to_string(a.width));
    a.hp -= g.Random(10) + 20 + 5 * g.my.DamageBonus;
  }
}

// The rocket itself striking a vehicle whose box holds the point.
void RocketDirectHit(Game& g, int x, int y) {
  bool hit = false;
  for (int id = 1; id < kActorCount; ++id) {
    tman& a = g.actors[id];
    if (a.active < 1 || a.hp < 1 || a.hurt_by_rocket < 1) continue;
    if (!(a.x - a.width < x && x < a.x + a.width && a.y - a.height < y && y < a.y + a.height)) {
      continue;
    }
    SpawnText(g, a.x + g.ViewOffset(), a.y, kDirectHitRing, "");
    g.my.Hits += 1;
    a.hp -= g.Random(100) + 400;
    hit = true;
  }
  if (!hit) g.my.Chain = 0;
}

}  // namespace

void ShotHitTest(Game& g, int px, int py) {
  bool hit = false;
  // Nearest depth line first; on one line the lower actor id wins.
  for (int s = 400; s >= 199 && !hit; --s) {
    for (int id = 1; id < kActorCount && !hit; ++id) {
      const tman& a = g.actors[id];
      if (a.y != s || !Hittable(a) || !UnderPoint(g, a, px, py)) continue;
      hit = BulletHits(g, id, px, py);
    }
  }
  if (!hit) g.my.Chain = 0;
}

void Explode(Game& g, int x, int y, int blast) {
  const int vx = x + g.ViewOffset();
  int size = (y - 199) / 10 + 5;  // nearer explosions are larger
  if (blast == 1) SpawnText(g, vx, y + 5, kBlastRing, "");
  if (blast == 2) {
    size = 2 * size;
    Damage(g, 0, g.Random(10) + 10);
    SpawnText(g, 0, 0, kShellFlash, "");
    SpawnText(g, vx, y - 10, kFireball, std::to_string(size));
    SpawnText(g, vx, y - 10, kSmoke, std::to_string(size));
    size = 2 * size;
  }
  SpawnText(g, vx, y, kFireball, std::to_string(size));
  SpawnText(g, vx, y, kSmoke, std::to_string(size));
  SpawnText(g, vx, y + size / 2, kDebris, std::to_string(size));
  BlastDamage(g, x, y, size);
  if (blast == 1) {
    RocketDirectHit(g, x, y);
    PlayWave(g, kShotSoundChannel, "bom.wav");
  }
}

int EnemyShotDamage(Game& g, int origin_y, int target_x) {
  int dmg = g.Random(2);
  // Nearer shooters hit harder.
  if (origin_y > 250) dmg += 1;
  if (origin_y > 300) dmg += 1;
  // A moving player is harder to hit, unless pinned against the edge.
  if (g.my.MoveDir != 0 && -300 < g.ViewOffset() && g.ViewOffset() < 300) dmg -= 1;
  // The nearer the impact to the view's centre, the worse.
  if (275 < target_x && target_x < 325 && dmg >= 1) {
    dmg = 4 * dmg;
  } else if (250 < target_x && target_x < 350 && dmg >= 1) {
    dmg = 2 * dmg;
  } else if (200 < target_x && target_x < 400 && dmg >= 1) {
    // a graze: as it is
  } else if (100 < target_x && target_x < 500) {
    dmg = 0;
  }
  if (g.my.Difficulty <= kNomal && dmg >= 2) dmg -= 1;
  if (g.my.Difficulty == kEasy && dmg >= 3) dmg -= 1;
  // The scope view leaves the player exposed.
  if (g.my.CurrentWeapon == kM700) dmg += 1;
  return dmg;
}

void StepEnemyShot(Game& g, EffectStep& s) {
  static constexpr Colour kFade[4] = {kWhite, Rgb(204, 221, 170), Rgb(119, 136, 102),
                                      Rgb(51, 68, 34)};
  EffectTable& e = g.effects;
  const int active = e.Active[s.slot];
  g.bak().canvas().SetPenColour(kFade[active <= 2 ? 0 : active >= 5 ? 3 : active - 2]);
  StraightTracer(g, s.slot, 3);
  if (active <= 5) return;
  EndEffect(g, s.slot);
  const int dmg = EnemyShotDamage(g, e.OriginY[s.slot], e.TargetX[s.slot]);
  if (dmg > 0) {
    Damage(g, 0, dmg);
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
  if (e.Active[s.slot] <= 11) return;
  EndEffect(g, s.slot);
  Explode(g, e.TargetX[s.slot] - g.ViewOffset(), e.TargetY[s.slot], 2);
}

void StepRocket(Game& g, EffectStep& s) {
  static constexpr Colour kFade[6] = {kWhite, Rgb(255, 204, 170), Rgb(238, 170, 119),
                                      Rgb(221, 136, 51), Rgb(204, 85, 17), Rgb(170, 102, 0)};
  EffectTable& e = g.effects;
  const HomingMove m = HomingStep(g, s.slot, 3);
  Canvas& c = g.bak().canvas();
  c.SetPenColour(FadeByPairs(kFade, e.Active[s.slot]));
  c.SetPenWidth(10 - e.Active[s.slot]);
  DrawTracer(g, s.slot, m);
  MoveShot(g, s.slot, m);
  if (e.Active[s.slot] < 11) return;
  EndEffect(g, s.slot);
  Explode(g, m.tx - g.ViewOffset(), e.TargetY[s.slot], 1);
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
  const int flight = (400 - e.TargetY[s.slot]) / 30 + 1;
  if (e.Active[s.slot] <= flight) return;
  EndEffect(g, s.slot);
  ShotHitTest(g, m.tx, e.TargetY[s.slot]);
}

void StepGrenade(Game& g, EffectStep& s) {
  EffectTable& e = g.effects;
  const HomingMove m = HomingStep(g, s.slot, 2);
  Canvas& c = g.cg().canvas();
  c.SetPenColour(Rgb(17, 85, 68));
  c.SetPenWidth(1);
  c.SetBrushStyle(BrushStyle::Solid);
  c.SetBrushColour(Rgb(0, 68, 51));
  int r = 10 - e.Active[s.slot];  // it shrinks as it flies away
  if (r < 1) r = 1;
  c.Ellipse(e.PosX[s.slot] - r, e.PosY[s.slot] - r, e.PosX[s.slot] + r, e.PosY[s.slot] + r);
  MoveShot(g, s.slot, m);
  const int flight = (400 - e.TargetY[s.slot]) / 30 + 10;
  if (e.Active[s.slot] <= flight) return;
  EndEffect(g, s.slot);
  PlayWave(g, kShotSoundChannel, "bom.wav");
  Explode(g, m.tx - g.ViewOffset(), e.TargetY[s.slot], 0);
}

}  // namespace kv
