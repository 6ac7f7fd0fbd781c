#pragma once
#include <string>

namespace kv {

struct Game;

// How a load ended; anything but kLoaded changes nothing in the game.
enum class LoadResult {
  kLoaded,
  kSaveMissing,     // no my.dat
  kSaveBroken,      // my.dat is there but could not be read or understood
  kSaveTooLarge,    // my.dat is far larger than any save: left unread
  kNameListBroken,  // name.dat, which is game data, not the player's
};
// Reads my.dat and name.dat, raises LoadCount, saves, fills the tables. A
// missing or broken file leaves *error naming the file and line. When only
// the save that follows the load fails, the game is loaded, with *error
// telling of the save.
LoadResult LoadGame(Game& g, std::string* error);
// Writes my.dat crash-safely, then the record file; a failed write leaves
// the previous file as it was and returns false with *error.
bool SaveGame(Game& g, std::string* error);
void InitialiseRecord(Game& g);
// Reads the 226 name syllables of dat/name.dat; false with *error naming it.
bool LoadNameList(Game& g, std::string* error);
std::string RankLetter(int score);
// The save file's text and its reading, apart from the files (CP932, CR LF;
// LF alone is read too). Reading is all or nothing: on an error the game is
// unchanged and *error names the line, e.g. "my.dat line 1201: not a number".
std::string SaveText(const Game& g);
bool ReadSaveText(Game& g, const std::string& text, std::string* error);
std::string RecordText(const Game& g);  // CP932, CR LF

}  // namespace kv
