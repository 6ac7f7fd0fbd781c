#pragma once

namespace kv {

struct Game;

// Explosions and the whizz of a near miss share one sound channel.
constexpr int kShotSoundChannel = 4;

// The player's bullet arrives at view point (px, py): hits the nearest actor.
void ShotHitTest(Game& g, int px, int py);
// An explosion at world x, depth y. blast: 0 grenade, 1 rocket, 2 shell on the player.
void Explode(Game& g, int x, int y, int blast);
// How hard an enemy rifle shot from depth origin_y landing at view x target_x
// hurts the player (0 or less: a miss). Draws one random number.
int EnemyShotDamage(Game& g, int origin_y, int target_x);

}  // namespace kv
