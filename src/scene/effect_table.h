#pragma once
#include <string>

namespace kv {

struct Game;

// Places a text or explosion effect at view point (x, y). Refused (the
// cursor still advances) when the next slot holds a live banner.
void SpawnText(Game& g, int x, int y, int kind, const std::string& text);
// Places a shot from origin to target; overwrites whatever the slot holds.
void SpawnShot(Game& g, int origin_x, int origin_y, int target_x, int target_y, int kind);
void ClearEffects(Game& g);
// The per-tick pass: the message strip, then every live slot in index order.
void DrawEffects(Game& g);
// The jump of a popup by its age.
int BounceOffset(int active);

}  // namespace kv
