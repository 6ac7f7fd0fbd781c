#pragma once

namespace kv {

struct Game;

// The player's bullet arrives at view point (px, py): hits the nearest actor.
void ShotHitTest(Game& g, int px, int py);
// An explosion at world x, depth y. blast: 0 grenade, 1 rocket, 2 shell on the player.
void Explode(Game& g, int x, int y, int blast);
// How hard an enemy rifle shot from depth origin_y landing at view x target_x
// hurts the player (0 or less: a miss). Draws one random number.
int EnemyShotDamage(Game& g, int origin_y, int target_x);

// Hands the effect pass what a shot does where it lands.
void InstallShotRules(Game& g);

}  // namespace kv
