#pragma once
// The steps of the effect kinds, run by the effect pass (effect_table.cpp).

#include "scene/effect_table.h"

namespace kv {

struct Game;

// One slot's turn in the pass: its index, the drawing point copied from its
// anchor before the step runs, and the popup jump for its new age.
struct EffectStep {
  int slot;
  int vx, vy;
  int bounce;
};

// Shots in flight (shots.cpp).
void StepEnemyShot(Game& g, EffectStep& s);  // 255
void StepShell(Game& g, EffectStep& s);      // 256
void StepRocket(Game& g, EffectStep& s);     // 258
void StepBullet(Game& g, EffectStep& s);     // 259
void StepGrenade(Game& g, EffectStep& s);    // 260

// Explosion, impact and flash visuals (visuals.cpp).
void StepHurtFlash(Game& g, EffectStep& s);   // 32
void StepSwirl(Game& g, EffectStep& s);       // 140
void StepSmoke(Game& g, EffectStep& s);       // 146
void StepFireball(Game& g, EffectStep& s);    // 147
void StepDebris(Game& g, EffectStep& s);      // 159
void StepBlood(Game& g, EffectStep& s);       // 161
void StepShockRing(Game& g, EffectStep& s);   // 189, 190
void StepSparks(Game& g, EffectStep& s);      // 252, 254
void StepShellFlash(Game& g, EffectStep& s);  // 257

// Popup numbers, banners and the music title (popups.cpp).
void StepBanner(Game& g, EffectStep& s);      // 4
void StepMusicTitle(Game& g, EffectStep& s);  // 6
void StepPopup(Game& g, EffectStep& s);       // 16, 17, 19

// A kind ends its slot by marking it -1 (free).
void EndEffect(Game& g, int slot);

}  // namespace kv
