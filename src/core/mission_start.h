#pragma once
#include <string>

namespace kv {

struct Game;

// Every spawned actor goes (mission start and the result screen).
void EmptyActors(Game& g);
void StartMission(Game& g);
void LoadSkyPicture(Game& g, const std::string& name);

}  // namespace kv
