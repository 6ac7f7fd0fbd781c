#pragma once

namespace kv {

struct Game;

// The player's bullet arrives at view point (px, py): hits the nearest actor.
void ShotHitTest(Game& g, int px, int py);
// An explosion at world x, depth y. blast: 0 grenade, 1 rocket, 2 shell on the player.
void Explode(Game& g, int x, int y, int blast);

}  // namespace kv
