// Placeholder until this part is built.
#include "combat/weapons.h"
#include "core/game.h"

namespace kv {

void FireTick(Game&) {}
void ReloadTick(Game&) {}
void SetChoices(Game&, const std::string&, const std::string&, const std::string&) {}
void ShowRootMenu(Game&) {}
void ShowEtcMenu(Game&) {}
void ChooseMenu(Game&, const std::string&) {}
const char* WeaponName(int) { return ""; }

}  // namespace kv
