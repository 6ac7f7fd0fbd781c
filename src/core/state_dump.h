#pragma once
#include <string>

namespace kv {

struct Game;

// The game state as JSON for --dump-state (texts as UTF-8).
std::string DumpState(const Game& g, int ticks_run);

}  // namespace kv
