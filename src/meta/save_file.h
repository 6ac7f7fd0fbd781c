#pragma once
#include <string>

namespace kv {

struct Game;

// Reads my.dat and name.dat, raises LoadCount, saves, fills the tables. A
// missing or broken file returns false with *error naming the file and line,
// and nothing in the game is changed. When only the save that follows the
// load fails, the game is loaded: true, with *error telling of the save.
bool LoadGame(Game& g, std::string* error);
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
