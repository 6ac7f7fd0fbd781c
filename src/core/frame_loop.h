/*
 * Declares the timer entry points that draw each tick and the helpers that other code uses.
 */
#pragma once
#include "platform/draw/colour.h"

namespace kv {

struct Game;

void Timer1Timer(Game& g);
void ScreenTick(Game& g);
void MissionFrame(Game& g);
void DrawGroundBands(Game& g);
Colour BlinkColour(const Game& g);
void ClampPlayerStats(Game& g);

}  // namespace kv
