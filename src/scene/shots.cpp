// Placeholder until this part is built.
#include "scene/shots.h"
#include "core/game.h"

namespace kv {

void ShotHitTest(Game&, int, int) {}
void Explode(Game&, int, int, int) {}

}  // namespace kv
