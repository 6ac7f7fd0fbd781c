#pragma once
#include <string>

namespace kv {

struct Game;

// Reads my.dat and name.dat, raises LoadCount, saves, fills the tables. On
// failure returns false with *error naming the file and line; fields read so
// far are changed.
bool LoadGame(Game& g, std::string* error);
// Writes my.dat crash-safely, then the record file.
bool SaveGame(Game& g, std::string* error);
void InitialiseRecord(Game& g);
std::string RankLetter(int score);
// The save file's text and its reading, apart from the files (CP932, CR LF).
std::string SaveText(const Game& g);
bool ReadSaveText(Game& g, const std::string& text, std::string* error);
std::string RecordText(const Game& g);  // CP932, CR LF

}  // namespace kv
