// Placeholder until this part is built.
#include "combat/hud.h"
#include "core/game.h"

namespace kv {

void AimTick(Game&) {}
void DrawCrosshair(Game&) {}
void DrawHud(Game&) {}
void DrawPrompts(Game&) {}
Colour HpLadderColour(int, int, Colour) { return 0; }

}  // namespace kv
