#pragma once

namespace kv {

struct Game;

// The save file as start-up, the load key and closing use it, so that no
// save is ever lost: a first run starts a fresh record, an unreadable save is
// kept aside and reported before anything is written over it.
void LoadSaveAtStartUp(Game& g);
// The load key: true when the save was read (the mission then restarts);
// false leaves the game as it was and tells the player why.
bool ReloadSave(Game& g);
void SaveOrReport(Game& g);

}  // namespace kv
