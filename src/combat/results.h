#pragma once

namespace kv {

struct Game;

// Turns actors whose hit points ran out into their dead kind, pays, and
// detects the cleared mission.
void KillTick(Game& g);
void AddScore(Game& g, int n);
// Writes the mission's grades, bonuses and ranking onto the result picture
// and pays them.
void GradeMission(Game& g);
void EnterRanking(Game& g, int score);

}  // namespace kv
