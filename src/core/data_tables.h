#pragma once

namespace kv {

struct Game;

// Fill the actor-kind and item tables.
void InitKindTable(Game& g);
void InitItemTable(Game& g);

}  // namespace kv
