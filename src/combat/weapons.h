#pragma once
#include <string>

namespace kv {

struct Game;

// One tick of the trigger while the left button is held.
void FireTick(Game& g);
// The reload countdown of the frame loop.
void ReloadTick(Game& g);
void SetChoices(Game& g, const std::string& t1, const std::string& t2, const std::string& t3);
void ShowRootMenu(Game& g);
void ShowEtcMenu(Game& g);
void ChooseMenu(Game& g, const std::string& text);
// The firearm names by weapon index ("AK-47", ...), or "" out of range.
const char* WeaponName(int weapon);

}  // namespace kv
