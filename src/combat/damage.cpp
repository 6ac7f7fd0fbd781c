// Every change of hit points and the other resources, the player's per-tick
// move with its status counters, and death with game over.
#include "combat/damage.h"

#include <cstdint>
#include <string>

#include "base/data_tables.h"
#include "base/game.h"
#include "base/game_texts.h"
#include "base/saturating.h"
#include "meta/message_log.h"
#include "meta/shop.h"
#include "platform/files/text.h"
#include "scene/effect_table.h"
#include "sound/sound.h"

namespace kv {

namespace {

constexpr int kScrollStep = 12, kScrollLimit = 300;

// Sums are clamped in 64 bits: hit points from a save may sit at the very
// top of the range, and a heal must not wrap them round to death.
int Clamp(std::int64_t v, int lo, int hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return int(v);
}

// Numbers for the player pop up beside the HP readout; numbers for an enemy
// pop up in the middle of the view, higher for wider kinds.
void SpawnAtActor(Game& g, int a, int kind, const std::string& text) {
  if (a == 0) {
    const int x = 530 + g.Random(21);
    const int y = 35 + g.Random(20);
    SpawnText(g, x, y, kind, text);
  } else {
    const int w = g.kinds[g.actors[a].kind].width;
    const int x = 290 + g.Random(21);
    const int y = 300 - 2 * w - g.Random(30);
    SpawnText(g, x, y, kind, text);
  }
}

// The actor's hit points moved by n, held within 0..hp_max.
void AddHp(tman& m, int n) { m.hp = Clamp(std::int64_t(m.hp) + n, 0, m.hp_max); }

bool HeroOnDuty(const Game& g) { return g.actors[0].hero_ticks >= 1; }

void CountDown(int& ticks) {
  if (ticks >= 1) ticks -= 1;
}

void StatusTick(Game& g) {
  tman& me = g.actors[0];
  if (me.stomachache_ticks >= 1) {
    ChangeGauge(g, 0, -g.Random(2));
    me.stomachache_ticks -= 1;
  }
  if (me.poison_ticks >= 1) {
    if (g.my.items_owned[kAntidoteItem] < 1) {
      QuietDamage(g, 0, me.hp_max / 50 + 1);
      me.poison_ticks -= 1;
    } else {
      me.poison_ticks = 0;
      if (g.Random(30) == 0) UseUpItem(g, kAntidoteItem);
    }
  }
  CountDown(me.paralysis_ticks);
  CountDown(me.hero_ticks);
  CountDown(me.reflect_ticks);
  CountDown(me.magic_defence_up_ticks);
  if (me.hp_regen_ticks >= 1) {
    ChangeHp(g, 0, 1);
    me.hp_regen_ticks -= 1;
  }
  if (me.sp_regen_ticks >= 1) {
    ChangeSp(g, 0, 1);
    me.sp_regen_ticks -= 1;
  }
  if (me.tp_regen_ticks >= 1) {
    ChangeTp(g, 0, 1);
    me.tp_regen_ticks -= 1;
  }
  CountDown(me.extra_ticks);
}

void Revive(Game& g) {
  tman& me = g.actors[0];
  PlayWave(g, 2, "gameover.wav");
  AddColorLogLine(g, GameText(Tx::kDied), "red");
  UseUpItem(g, kRevivalItem);
  AddLogLineAndWait(g, "....!?");
  PlayWave(g, 2, "kaifuku.wav");
  ChangeHp(g, 0, me.hp_max / 10 + 1);
  ChangeSp(g, 0, me.sp_max / 10 + 1);
  AddLogLineAndWait(g, GameText(Tx::kRevived));
}

}  // namespace

void ChangeHp(Game& g, int a, int n) {
  if (n == 0) return;
  tman& m = g.actors[a];
  AddHp(m, n);
  if (a == 0 && n > 0) {
    SpawnAtActor(g, 0, kSwirl, "");
    SpawnText(g, 527, 30, kGainPopup, std::to_string(n));
  } else if (a == 0) {
    g.ScreenShake = 5;
    PlayWave(g, 1, "damage2.wav");
    SpawnText(g, 527, 30, kLossPopup, std::to_string(-n));
  } else if (n > 0) {
    SpawnAtActor(g, a, kSwirl, "");
    SpawnAtActor(g, a, kGainPopup, std::to_string(n));
  } else {
    PlayWave(g, 3, "damage.wav");
    SpawnAtActor(g, a, kLossPopup, std::to_string(-n));
  }
}

void Damage(Game& g, int a, int n) {
  if (HeroOnDuty(g)) n = 0;
  if (n == 0) return;
  tman& m = g.actors[a];
  AddHp(m, -n);
  if (a == 0 && n < 0) {
    SpawnAtActor(g, 0, kSwirl, "");
    SpawnText(g, 527, 30, kGainPopup, std::to_string(-n));
  } else if (a == 0) {
    SpawnText(g, 0, 0, kHurtFlash, "");
    g.ScreenShake = 5;
    PlayWave(g, 1, "damage2.wav");
    SpawnText(g, 527, 30, kLossPopup, std::to_string(n));
  } else if (n < 0) {
    SpawnAtActor(g, a, kSwirl, "");
    SpawnAtActor(g, a, kGainPopup, std::to_string(-n));
  } else {
    PlayWave(g, 3, "damage.wav");
    SpawnAtActor(g, a, kLossPopup, std::to_string(n));
  }
  CheckDeath(g);
}

void QuietDamage(Game& g, int a, int n) {
  if (HeroOnDuty(g)) n = 0;
  tman& m = g.actors[a];
  AddHp(m, -n);
  if (a == 0 && n < 0) {
    SpawnAtActor(g, 0, kSwirl, "");
    SpawnText(g, 527, 38, kGainPopup, std::to_string(-n));
  } else if (a == 0) {
    // Poison shows on the left, also as 0 while the hero status holds.
    g.ScreenShake = 5;
    SpawnText(g, 227, 38, kLossPopup, std::to_string(n));
  } else if (n < 0) {
    SpawnAtActor(g, a, kSwirl, "");
    SpawnAtActor(g, a, kGainPopup, std::to_string(-n));
  } else {
    SpawnAtActor(g, a, kLossPopup, std::to_string(n));
  }
}

void ChangeSp(Game& g, int a, int n) {
  tman& m = g.actors[a];
  m.sp = Clamp(std::int64_t(m.sp) + n, 0, m.sp_max);
}

void ChangeTp(Game& g, int a, int n) {
  if (a == 0) {
    if (g.my.items_owned[kTpCharm1] >= 1) n += 1;
    if (g.my.items_owned[kTpCharm2] >= 1) n += 2;
    if (g.my.items_owned[kTpCharm3] >= 1) n += 3;
  }
  tman& m = g.actors[a];
  m.tp = Clamp(std::int64_t(m.tp) + n, 0, 100);
}

void ChangeGauge(Game& g, int a, int n) {
  tman& m = g.actors[a];
  m.gauge = Clamp(std::int64_t(m.gauge) + n, 0, 100);
  if (n > 0) SpawnText(g, 224, 103, kGaugePopup, std::to_string(n));
  if (n < 0) SpawnText(g, 224, 133, kLossPopup, std::to_string(-n));
}

void GainMoney(Game& g, int x, int y, int n) {
  g.my.Money = SaturatedSum(g.my.Money, n);  // a save may hold any sum
  if (n <= 0) return;
  std::string text = "$";
  text += std::to_string(n);
  SpawnText(g, x, y - 10, kGaugePopup, text);
}

void MovePlayer(Game& g, int direction) {
  StatusTick(g);
  tman& me = g.actors[0];
  if (direction == 1) me.x += kScrollStep;
  if (direction == 3) me.x -= kScrollStep;
  me.x = Clamp(me.x, -kScrollLimit, kScrollLimit);
  // The wall stands close to the viewer: it slides three times as fast as
  // the ground.
  for (int a = 1; a < kActorCount; ++a) {
    tman& m = g.actors[a];
    if (m.active >= 1 && m.anim_mode == 3) m.x = m.target_x = m.spawn_x + 2 * me.x;
  }
}

bool CheckDeath(Game& g) {
  tman& me = g.actors[0];
  if (g.ResultDelay >= 1 || !g.InMission || g.GameOver || me.hp > 0) return false;
  if (g.my.items_owned[kRevivalItem] >= 1) {
    Revive(g);
    return false;
  }
  me.hp = me.sp = me.tp = me.gauge = 0;
  g.HpShown = 0;
  g.FireHeld = 0;
  g.my.MoveDir = 0;
  g.FireCooldown = 0;
  PlayWave(g, 2, "gameover.wav");
  AddColorLogLine(g, GameText(Tx::kDied), "red");
  StartGameOver(g);
  return true;
}

void StartGameOver(Game& g) {
  PlayMusic(g, "gameover.mid");
  PlayWave(g, 3, "gameover.wav");
  g.FireHeld = 0;
  g.FireCooldown = 0;
  g.my.CurrentWeapon = 0;
  SpawnText(g, 300, 190, kBanner, "GAME OVER");
  SpawnText(g, 300, 210, kBanner, "countinue > HIT RETURN KEY");
  g.TargetOffScreen = 0;
  g.GameOver = true;
}

}  // namespace kv
