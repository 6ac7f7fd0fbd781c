// Placeholder until this part is built.
#include "scene/effect_table.h"
#include "core/game.h"

namespace kv {

void SpawnText(Game&, int, int, int, const std::string&) {}
void SpawnShot(Game&, int, int, int, int, int) {}
void ClearEffects(Game&) {}
void DrawEffects(Game&) {}
int BounceOffset(int) { return 0; }

}  // namespace kv
