// Placeholder until this part is built.
#include "core/state_dump.h"
#include "core/game.h"

namespace kv {

std::string DumpState(const Game&, int) { return {}; }

}  // namespace kv
