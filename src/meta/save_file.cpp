// Placeholder until this part is built.
#include "meta/save_file.h"
#include "core/game.h"

namespace kv {

bool LoadGame(Game&, std::string*) { return false; }
bool SaveGame(Game&, std::string*) { return false; }
void InitialiseRecord(Game&) {}
std::string RankLetter(int) { return {}; }
std::string SaveText(const Game&) { return {}; }
bool ReadSaveText(Game&, const std::string&, std::string*) { return false; }
std::string RecordText(const Game&) { return {}; }

}  // namespace kv
