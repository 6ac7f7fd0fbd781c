#pragma once
#include <string>

namespace kv {

struct Game;

// Rows of the actor-kind table. A kind's death kind and change kinds name
// other rows: a soldier falls into kFallenSoldierKind, a truck into its wreck.
enum ActorKind : int {
  kSoldierKind = 1,
  kFallenSoldierKind = 2,
  kRubbleKind = 3,
  kBrokenRubbleKind = 4,
  kAttackingSoldierKind = 5,
  kBarrierKind = 6,
  kTruckKind = 7,
  kTruckWreckKind = 8,
  kBmpKind = 9,
  kBmpWreckKind = 10,
};

// Rows of the item table (also the index of my.items_owned).
enum ItemId : int {
  kAk47Item = 1,
  kM700Item = 2,
  kRpg7Item = 3,
  kAk47Magazine = 4,
  kM700Magazine = 5,
  kRpg7Rocket = 6,
  kGrenadeItem = 7,
  kAidItem = 8,
  kP220Item = 9,
  kP220Magazine = 10,
  kPkItem = 11,
  kPkLink = 12,
  kRevivalItem = 48,
  kTpCharm1 = 62,  // each adds its number to every TP change of the player
  kTpCharm2 = 63,
  kTpCharm3 = 64,
  kAntidoteItem = 243,
};

// Fill the actor-kind and item tables.
void InitKindTable(Game& g);
void InitItemTable(Game& g);
// The pieces of a made-up soldier's name: 66 full-width kana, then 26 pairs
// of half-width kana, two bytes each in the game's code page.
const std::string& NameTable();
constexpr int kNameTableBytes = 184;

// "EASY", "NOMAL", "HARD", "EXTREAM"; "" for a value off the table.
const char* DifficultyName(int difficulty);

}  // namespace kv
