#pragma once
#include <string>

namespace kv {

struct Game;

// The save file as start-up, the load key and closing use it, so that no
// save is ever lost: a first run starts a fresh record, an unreadable save is
// kept aside and reported before anything is written over it, and a save
// that can be neither read nor kept is never written at all.
// False with *error when the game's own name list is missing or short; the
// player's save is not touched then.
bool LoadSaveAtStartUp(Game& g, std::string* error);
// The load key: true when the save was read (the mission then restarts);
// false leaves the game as it was and tells the player why.
bool ReloadSave(Game& g);
// Saves, or tells the player why not; false with *error when the player's
// progress did not reach the disk.
bool SaveOrReport(Game& g, std::string* error = nullptr);

}  // namespace kv
