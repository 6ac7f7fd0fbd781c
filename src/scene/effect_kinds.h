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
void StepEnemyShot(Game& g, EffectStep& s);
void StepShell(Game& g, EffectStep& s);
void StepRocket(Game& g, EffectStep& s);
void StepBullet(Game& g, EffectStep& s);
void StepGrenade(Game& g, EffectStep& s);

// Explosion, impact and flash visuals (visuals.cpp).
void StepHurtFlash(Game& g, EffectStep& s);
void StepSwirl(Game& g, EffectStep& s);
void StepSmoke(Game& g, EffectStep& s);
void StepFireball(Game& g, EffectStep& s);
void StepDebris(Game& g, EffectStep& s);
void StepBlood(Game& g, EffectStep& s);
void StepShockRing(Game& g, EffectStep& s);  // kDirectHitRing, kBlastRing
void StepSparks(Game& g, EffectStep& s);      // kBrightSparks, kSparks
void StepShellFlash(Game& g, EffectStep& s);

// Popup numbers, banners and the music title (popups.cpp).
void StepBanner(Game& g, EffectStep& s);
void StepMusicTitle(Game& g, EffectStep& s);
void StepPopup(Game& g, EffectStep& s);  // kLossPopup, kGainPopup, kGaugePopup

// A kind ends its slot by marking it -1 (free).
void EndEffect(Game& g, int slot);

}  // namespace kv
