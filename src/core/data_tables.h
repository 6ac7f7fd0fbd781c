#pragma once

namespace kv {

struct Game;

// Fill the actor-kind and item tables.
void InitKindTable(Game& g);
void InitItemTable(Game& g);
// "EASY", "NOMAL", "HARD", "EXTREAM"; "" for a value off the table.
const char* DifficultyName(int difficulty);

}  // namespace kv
