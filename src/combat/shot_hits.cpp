// What a shot does where it lands: the player's bullet hitting the nearest
// actor (hit chance, damage rows), explosions with their blast and the
// rocket's direct hit, and the enemy rifle shot's damage to the player. The
// flight and the drawing are the scene's (scene/shots.cpp), which calls these
// on arrival, inside the effect pass.
#include "combat/shot_hits.h"

#include <algorithm>
#include <string>

#include "base/data_tables.h"
#include "base/game.h"
#include "combat/damage.h"
#include "scene/effect_table.h"
#include "sound/sound.h"

namespace kv {

namespace {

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
  const int vx = g.ViewX(a.x);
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

void BlastDamage(Game& g, int x, int y, int size) {
  const int r = 4 * size;
  for (int id = 1; id < kActorCount; ++id) {
    tman& a = g.actors[id];
    if (a.active < 1 || a.hp < 1 || a.hurt_by_blast < 1) continue;
    if (!(x - r < a.x && a.x < x + r && y - r / 3 < a.y && a.y < y + r / 3)) continue;
    SpawnText(g, g.ViewX(a.x), a.y, kFireball, std::to_string(a.width));
    SpawnText(g, g.ViewX(a.x), a.y, kSmoke, std::to_string(a.width));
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
    SpawnText(g, g.ViewX(a.x), a.y, kDirectHitRing, "");
    g.my.Hits += 1;
    a.hp -= g.Random(100) + 400;
    hit = true;
  }
  if (!hit) g.my.Chain = 0;
}

}  // namespace

void ShotHitTest(Game& g, int px, int py) {
  // Nearest depth line first; on one line the lower actor id wins. A miss
  // moves no actor, so the order is taken once.
  constexpr int kNearest = 400, kFarthest = 199;
  int order[kActorCount];
  int count = 0;
  for (int id = 1; id < kActorCount; ++id) {
    const int y = g.actors[id].y;
    if (y >= kFarthest && y <= kNearest) order[count++] = (kNearest - y) * kActorCount + id;
  }
  std::sort(order, order + count);
  bool hit = false;
  for (int i = 0; i < count && !hit; ++i) {
    const int id = order[i] % kActorCount;
    const tman& a = g.actors[id];
    if (!Hittable(a) || !UnderPoint(g, a, px, py)) continue;
    hit = BulletHits(g, id, px, py);
  }
  if (!hit) g.my.Chain = 0;
}

void Explode(Game& g, int x, int y, int blast) {
  const int vx = g.ViewX(x);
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

void InstallShotRules(Game& g) {
  g.hand_offs.shot_hit_test = ShotHitTest;
  g.hand_offs.explode = Explode;
  g.hand_offs.enemy_shot_damage = EnemyShotDamage;
  g.hand_offs.damage = Damage;
}

}  // namespace kv
