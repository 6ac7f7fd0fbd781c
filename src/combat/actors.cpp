// Placeholder until this part is built.
#include "combat/actors.h"
#include "core/game.h"

namespace kv {

void Spawn(Game&, int, int, int) {}
std::string RandomName(Game&) { return {}; }
void SwitchKind(Game&, int, int) {}
void ActorTick(Game&) {}
bool LineOfFireBlocked(const Game&, int) { return false; }

}  // namespace kv
