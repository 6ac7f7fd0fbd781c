#pragma once
#include <string>

namespace kv {

struct Game;

// What a lower floor of the game asks of a floor above it, called at the very
// place where it happens, so the order of operations and of random draws is
// the game's own. The floors above fill the table in when the game is made
// (MakeGame); nothing below them includes their headers.
struct HandOffs {
  // The effect pass (scene) hands a shot that arrives to the shot rules (combat).
  void (*shot_hit_test)(Game& g, int view_x, int y) = nullptr;  // the player's bullet
  void (*explode)(Game& g, int world_x, int y, int blast) = nullptr;
  int (*enemy_shot_damage)(Game& g, int origin_y, int target_x) = nullptr;
  void (*damage)(Game& g, int actor, int n) = nullptr;
  // The music (sound) hands the caption of a new tune to the effect table (scene).
  void (*music_caption)(Game& g, const std::string& sjis) = nullptr;
};

}  // namespace kv
