#pragma once

namespace kv {

struct Game;

void ChangeHp(Game& g, int actor, int n);
void Damage(Game& g, int actor, int n);
void QuietDamage(Game& g, int actor, int n);
void ChangeSp(Game& g, int actor, int n);
void ChangeTp(Game& g, int actor, int n);
void ChangeGauge(Game& g, int actor, int n);
void GainMoney(Game& g, int x, int y, int n);
// The per-tick scroll and status counters of the player (direction 0..4).
void MovePlayer(Game& g, int direction);
bool CheckDeath(Game& g);
void StartGameOver(Game& g);

}  // namespace kv
