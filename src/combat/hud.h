#pragma once
#include "platform/draw/colour.h"

namespace kv {

struct Game;

void AimTick(Game& g);
void DrawCrosshair(Game& g);
void DrawHud(Game& g);
void DrawPrompts(Game& g);
// The HP colour ladder; `unchanged` is returned for a percentage off the table.
Colour HpLadderColour(int shown, int hp_max, Colour unchanged);

}  // namespace kv
