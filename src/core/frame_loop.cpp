// Placeholder until this part is built.
#include "core/frame_loop.h"
#include "core/game.h"

namespace kv {

void Timer1Timer(Game&) {}
void ScreenTick(Game&) {}
void MissionFrame(Game&) {}
void DrawGroundBands(Game&) {}
Colour BlinkColour(const Game&) { return 0; }
void ClampPlayerStats(Game&) {}

}  // namespace kv
