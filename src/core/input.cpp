// Placeholder until this part is built.
#include "core/input.h"
#include "core/game.h"

namespace kv {

void ClickAction(Game&, int, int, bool) {}
void cgMouseDown(Game&, MouseButton, int, int) {}
void cgMouseUp(Game&, MouseButton, int, int) {}
void cgMouseMove(Game&, int, int) {}
void selMouseDown(Game&, int, MouseButton, int, int) {}
void selMouseMove(Game&, int, int, int) {}
void FormKeyDown(Game&, int) {}
void ShowGameClear(Game&) {}

}  // namespace kv
