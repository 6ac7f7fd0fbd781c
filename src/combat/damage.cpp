// Placeholder until this part is built.
#include "combat/damage.h"
#include "core/game.h"

namespace kv {

void ChangeHp(Game&, int, int) {}
void Damage(Game&, int, int) {}
void QuietDamage(Game&, int, int) {}
void ChangeSp(Game&, int, int) {}
void ChangeTp(Game&, int, int) {}
void ChangeGauge(Game&, int, int) {}
void GainMoney(Game&, int, int, int) {}
void MovePlayer(Game&, int) {}
bool CheckDeath(Game&) { return false; }
void StartGameOver(Game&) {}

}  // namespace kv
