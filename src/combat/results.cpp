// Placeholder until this part is built.
#include "combat/results.h"
#include "core/game.h"

namespace kv {

void KillTick(Game&) {}
void AddScore(Game&, int) {}
void ShowResults(Game&) {}
void EnterRanking(Game&, int) {}

}  // namespace kv
