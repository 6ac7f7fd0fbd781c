// Placeholder until this part is built.
#include "core/mission_start.h"
#include "core/game.h"

namespace kv {

void ResetMissionFlags(Game&) {}
void StartMission(Game&) {}
void LoadSkyPicture(Game&, const std::string&) {}

}  // namespace kv
