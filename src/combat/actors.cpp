// Everything on the battlefield apart from the player: spawning, behaviour
// by type, movement, pose changes, enemy fire, depth scale and drawing.
#include "combat/actors.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

#include "base/data_tables.h"
#include "base/game.h"
#include "platform/draw/canvas.h"
#include "platform/files/text.h"
#include "scene/effect_table.h"
#include "sound/sound.h"

namespace kv {

namespace {

constexpr int kFirstSpawnId = 1, kLastSpawnId = 254;
constexpr int kHorizon = 199, kFront = 400;

// Extra ticks between an attacking soldier's shots, by difficulty.
constexpr int kFireDelay[kDifficulties] = {5, 3, 1, 0};

bool IsKind(int k) { return k >= 0 && k < kKindCount; }

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// A walk target within r of x either way.
int WanderX(Game& g, int x, int r) {
  const int left = g.Random(r);
  return x - left + g.Random(r);
}

void SoldierTick(Game& g, int id) {
  tman& m = g.actors[id];
  if (g.Random(200) == 0) {
    const int rx = std::max(1, (m.y - kHorizon) / 3 + 100);
    const int ry = std::max(1, (m.y - kHorizon) / 15 + 20);
    m.target_x = WanderX(g, m.x, rx);
    const int up = g.Random(ry);
    m.target_y = m.y - up + g.Random(ry);
  }
  if (g.Random(200) == 0 && m.hp >= 1) {
    const int cover = CoverFor(g, id);
    if (cover != 0) {
      m.target_x = g.actors[cover].x;
      m.target_y = g.actors[cover].y - g.actors[cover].height / 2;  // just behind it
    }
  }
}

// A fallen soldier slides a little the way it faced; `active` counts the
// ticks since the fall.
void FallenTick(tman& m) {
  if (m.active >= 2 && m.active < 6) {
    const int s = (m.y - kHorizon) / 30 + 1;
    if (m.facing == 0) {
      m.x += s;
      m.target_x += s;
    } else {
      m.x -= s;
      m.target_x -= s;
    }
  }
  if (m.active > 6) {
    m.target_x = m.x;
    m.target_y = m.y;
  }
  m.active = std::min(m.active + 1, 16);
}

int VehicleRange(const tman& m) { return std::max(1, (m.y - kHorizon) / 3 + 200); }

// A truck standing on its walk target drops its soldiers behind it, one at a
// time.
void TruckTick(Game& g, tman& m) {
  if (g.Random(300) == 0) m.target_x = WanderX(g, m.x, VehicleRange(m));
  if (m.x != m.target_x || m.sp < 1 || g.Random(100) != 0) return;
  m.sp -= 1;
  m.width = std::max(m.width, 1);
  m.height = std::max(m.height, 1);
  const int x = m.facing == 0 ? m.x - m.width - g.Random(m.width + 1)
                              : m.x + m.width + g.Random(m.width + 1);
  const int y = m.y + g.Random(m.height / 2 + 1);
  Spawn(g, x, y, kSoldierKind);
}

void ArmouredTick(Game& g, int id) {
  tman& m = g.actors[id];
  if (g.Random(200) == 0) m.target_x = WanderX(g, m.x, VehicleRange(m));
  if (m.x != m.target_x || g.Random(100) != 0) return;
  if (LineOfFireBlocked(g, id) || g.GameOver) return;
  const int vx = g.ViewX(m.x);
  PlayWave(g, 3, "sensya.wav");
  SpawnText(g, vx, m.y, kSmoke, std::to_string(m.width));
  const int tx = g.Random(600);
  SpawnShot(g, vx, m.y, tx, 400, kShell);
}

void HoldTarget(tman& m) {
  if (m.target_x == 0) m.target_x = m.x;
  if (m.target_y == 0) m.target_y = m.y;
  m.target_x = Clamp(m.target_x, -290, 890);
  m.target_y = Clamp(m.target_y, kHorizon, kFront);
}

// Near actors take longer steps; a step that overshoots is taken back on
// the same tick, so an actor can end up just short of its target.
void Walk(Game& g, tman& m) {
  if (m.move_period < 1 || g.FrameCounter % m.move_period != 0) return;
  int sx = (m.y - kHorizon) / 20 + 1;
  const int dx = std::abs(m.x - m.target_x);
  if (dx < 10) sx = sx / 2 + 1;
  if (dx < 5) sx = sx / 2 + 1;
  if (m.target_x > m.x) {
    m.x += sx;
    m.facing = 0;
  }
  if (m.x > m.target_x) {
    m.x -= sx;
    m.facing = 1;
  }
  int sy = ((m.y - kHorizon) / 20) / 4 + 2;
  const int dy = std::abs(m.y - m.target_y);
  if (dy < 6) sy = sy / 2 + 1;
  if (dy < 3) sy = sy / 2 + 1;
  if (m.y < m.target_y) m.y += sy;
  if (m.y > m.target_y) m.y -= sy;
}

void ChangePose(Game& g, int id) {
  tman& m = g.actors[id];
  if (g.Random(std::max(1, m.change_odds)) != 0 || m.hp < 1 || m.active < 1) return;
  const int k = m.change_kinds[g.Random(4)];
  if (k != 0 && IsKind(k) && !g.kinds[k].name.empty()) SwitchKind(g, id, k);
}

// An attacking soldier fires from a clear spot, or walks off to find one.
void AttackTick(Game& g, int id) {
  tman& m = g.actors[id];
  if (m.kind != kAttackingSoldierKind || m.hp < 1 || m.active < 1) return;
  m.active += 1;
  if (LineOfFireBlocked(g, id)) {
    SwitchKind(g, id, kSoldierKind);
    const int s = std::max(1, (m.y - kHorizon) / 10 + 30);
    const int right = g.Random(s);
    m.target_x = m.x + right - g.Random(s);
    return;
  }
  const int d = g.my.Difficulty;
  const int delay = d >= 0 && d < kDifficulties ? kFireDelay[d] : 0;
  const int period = std::max(1, (kFront - m.y) / 40) + delay + 5;
  if (m.active < 5 || (g.FrameCounter + id) % period != 0 || g.GameOver) return;
  const int tx = g.Random(600);
  const int ty = 350 + g.Random(50);
  SpawnShot(g, g.ViewX(m.x), m.y, tx, ty, kEnemyShot);
}

// Drawn at base size on line 265, smaller toward the horizon, at most twice
// as large at the front.
int DepthSize(int base, int y) { return std::max(1, std::min(2 * base, (y - 200) / 5 + base - 13)); }

void Draw(Game& g, int id) {
  tman& m = g.actors[id];
  Canvas& c = g.cg().canvas();
  int frame;
  switch (m.anim_mode) {
    case 0:
      frame = (g.FrameCounter + id) % 6;
      break;
    case 1:
      frame = m.frame;
      if (m.frame >= 2 || g.FrameCounter % 2 == 0) m.frame = std::min(m.frame + 1, 5);
      break;
    case 2:
      frame = m.frame;
      break;
    case 3: {
      m.width = m.base_width;
      m.height = m.base_height;
      const int vx = g.ViewX(m.x);
      c.SetBrushStyle(BrushStyle::Solid);
      c.SetBrushColour(0x999999);
      c.SetPenColour(0x666666);
      c.Rectangle(vx - m.width, m.y - m.height, vx + m.width, m.y + m.height);
      return;
    }
    default:
      return;
  }
  if (m.kind >= kFrameKinds || frame < 0 || frame >= kFramesPerKind) return;
  const Bitmap& picture = g.man_frames[m.kind][frame];
  if (picture.Empty()) return;
  const int vx = g.ViewX(m.x);
  int left = vx - m.width, right = vx + m.width;
  if (m.facing == 1) std::swap(left, right);
  c.StretchDraw(left, m.y - m.height, right, m.y + m.height, picture);
}

void RunActor(Game& g, int id) {
  tman& m = g.actors[id];
  switch (m.type) {
    case kSoldier:
      SoldierTick(g, id);
      break;
    case kFallenSoldier:
      FallenTick(m);
      break;
    case kTruck:
      TruckTick(g, m);
      break;
    case kArmoured:
      ArmouredTick(g, id);
      break;
    default:
      break;
  }
  if (m.type != kObject) HoldTarget(m);
  Walk(g, m);
  ChangePose(g, id);
  AttackTick(g, id);
  m.width = DepthSize(m.base_width, m.y);
  m.height = DepthSize(m.base_height, m.y);
  Draw(g, id);
}

}  // namespace

void Spawn(Game& g, int x, int y, int kind) {
  if (!IsKind(kind)) return;
  g.SpawnCursor += 1;
  if (g.SpawnCursor > kLastSpawnId || g.SpawnCursor < kFirstSpawnId) g.SpawnCursor = kFirstSpawnId;
  for (int step = 0; step < 999 && g.actors[g.SpawnCursor].active != 0; ++step) {
    g.SpawnCursor = g.SpawnCursor == kLastSpawnId ? kFirstSpawnId : g.SpawnCursor + 1;
  }
  tman& m = g.actors[g.SpawnCursor];
  if (m.active != 0) return;
  m = g.kinds[kind];
  if (m.random_name >= 1) m.given_name = RandomName(g);
  m.base_width = m.width;
  m.base_height = m.height;
  m.destroyed = 0;
  m.active = 1;
  m.kind = kind;
  m.x = m.spawn_x = m.target_x = x;
  m.y = m.spawn_y = m.target_y = y;
  m.hp = m.hp_max;
  m.sp = m.sp_max;
  if (m.type == kObject) m.facing = g.Random(2);
}

std::string RandomName(Game& g) {
  std::string name = g.name_syllables[g.Random(kSyllableCount)];
  if (g.Random(100) != 1) return name;
  const std::string& table = NameTable();
  name.clear();
  for (int i = 0; i < 4; ++i) {
    const int k = g.Random(96);
    // Pieces 92..95 lie past the end of the table and add nothing.
    if (2 * k < kNameTableBytes) name += table.substr(size_t(2 * k), 2);
  }
  return name;
}

void SwitchKind(Game& g, int a, int k) {
  if (!IsKind(k)) return;
  const tman& from = g.kinds[k];
  tman& m = g.actors[a];
  m.name = from.name;
  m.kind = k;
  m.frame = 0;
  m.type = from.type;
  m.move_period = from.move_period;
  m.hurt_by_blast = from.hurt_by_blast;
  m.hurt_by_rocket = from.hurt_by_rocket;
  m.change_odds = from.change_odds;
  m.anim_mode = from.anim_mode;
  m.death_kind = from.death_kind;
  m.wreck = from.wreck;
  std::copy(std::begin(from.change_kinds), std::end(from.change_kinds), m.change_kinds);
}

namespace {

// The order actors are run in: far to near, and at equal depth by id, as
// sweeping the depth lines from the horizon would meet them.
struct DepthOrder {
  int keys[kActorCount];  // depth * kActorCount + id, ascending
  int count = 0;
  bool listed[kActorCount] = {};

  static int Key(int depth, int id) { return depth * kActorCount + id; }

  void Add(int depth, int id) {
    keys[count++] = Key(depth, id);
    listed[id] = true;
  }
  // Whether a run may have spawned: every spawn moves the spawn cursor, or
  // (having gone all the way round the table) leaves a new actor under it.
  bool MaySpawn(const Game& g, int cursor_before) const {
    const int c = g.SpawnCursor;
    return c != cursor_before || (c >= 0 && c < kActorCount && !listed[c] && g.actors[c].active >= 1);
  }
  // Actors spawned by the run of keys[current] are met later on if they
  // stand beyond it.
  void AddSpawned(const Game& g, int current) {
    for (int a = 1; a < kActorCount; ++a) {
      const tman& m = g.actors[a];
      if (m.active < 1 || listed[a]) continue;
      listed[a] = true;
      const int key = Key(m.y, a);
      if (m.y < kHorizon || m.y > kFront || key < keys[current]) continue;
      int i = count++;
      for (; i > current + 1 && keys[i - 1] > key; --i) keys[i] = keys[i - 1];
      keys[i] = key;
    }
  }
};

}  // namespace

void ActorTick(Game& g) {
  for (tman& m : g.actors) m.handled = 0;
  DepthOrder order;
  for (int a = 1; a < kActorCount; ++a) {
    tman& m = g.actors[a];
    if (m.active < 1) continue;
    m.y = Clamp(m.y, kHorizon, kFront);
    order.Add(m.y, a);
  }
  std::sort(order.keys, order.keys + order.count);
  // An actor that steps onto a nearer line is not run twice.
  for (int i = 0; i < order.count; ++i) {
    const int d = order.keys[i] / kActorCount, a = order.keys[i] % kActorCount;
    tman& m = g.actors[a];
    if (m.active < 1 || m.y != d || m.handled != 0) continue;
    m.handled = 1;
    const int spawn_cursor = g.SpawnCursor;
    RunActor(g, a);
    if (order.MaySpawn(g, spawn_cursor)) order.AddSpawned(g, i);
  }
}

int CoverFor(const Game& g, int soldier) {
  const tman& m = g.actors[soldier];
  const tman& me = g.actors[0];
  int best = 0;
  int best_distance = std::abs(me.x - m.x) + std::abs(me.y - m.y);
  for (int j = 1; j < kActorCount; ++j) {
    const tman& c = g.actors[j];
    if (c.enemy != 0 || c.hp < 1 || c.active < 1 || c.y <= m.y) continue;
    const int d = std::abs(c.x - m.x) + std::abs(c.y - m.y);
    if (d <= best_distance) {
      best = j;
      best_distance = d;
    }
  }
  return best;
}

bool LineOfFireBlocked(const Game& g, int shooter) {
  const tman& s = g.actors[shooter];
  const int vx = g.ViewX(s.x);
  if (vx < 0 || vx > 600) return true;
  const int muzzle_y = s.y - s.height / 2;
  for (int j = 1; j < kActorCount; ++j) {
    if (j == shooter) continue;
    const tman& o = g.actors[j];
    if (o.active < 1 || o.hp < 1) continue;
    if (o.x - o.width < s.x && s.x < o.x + o.width && o.y - o.height < muzzle_y &&
        muzzle_y < o.y + o.height) {
      return true;
    }
  }
  return false;
}

}  // namespace kv
