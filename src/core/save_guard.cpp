#include "core/save_guard.h"

#include "base/data_tables.h"
#include "base/game.h"
#include "meta/save_file.h"
#include "platform/files.h"
#include "platform/text.h"

namespace kv {

namespace {

void Tell(Game& g, const std::string& utf8) { g.host().ShowMessage(Sjis(utf8)); }

void TellSaveFailed(Game& g, const std::string& error) {
  if (!error.empty()) Tell(g, "セーブできませんでした。\r" + error);
}

// Keeps the unreadable file's bytes beside it and tells the player. When
// they cannot be kept, my.dat is held back: nothing is written over it.
// A save too large to be one is renamed rather than copied, so its bytes
// are never read.
void SetBrokenSaveAside(Game& g, const std::string& why, bool too_large) {
  const std::string kept =
      too_large ? MoveBrokenAside(g.paths.SaveFile()) : KeepBrokenCopy(g.paths.SaveFile());
  std::string text = "セーブデータが読めませんでした。\r" + why;
  if (kept.empty()) {
    g.save_held_back = why;
    text += "\r元のデータを残せないので、" + g.paths.SaveFile() + " にはセーブしません。";
  } else {
    text += "\r元のデータは " + kept + " に残してあります。";
  }
  Tell(g, text);
}

void StartFreshRecord(Game& g) {
  InitialiseRecord(g);
  InitKindTable(g);
  InitItemTable(g);
  SaveOrReport(g);
}

}  // namespace

bool LoadSaveAtStartUp(Game& g, std::string* error) {
  if (!LoadNameList(g, error)) return false;
  std::string why;
  const LoadResult result = LoadGame(g, &why);
  switch (result) {
    case LoadResult::kLoaded:
      TellSaveFailed(g, why);  // read, but not written back
      return true;
    case LoadResult::kSaveMissing:  // first run
      break;
    case LoadResult::kSaveBroken:
    case LoadResult::kSaveTooLarge:
      SetBrokenSaveAside(g, why, result == LoadResult::kSaveTooLarge);
      break;
    case LoadResult::kNameListBroken:  // it changed since it was read above
      *error = why;
      return false;
  }
  StartFreshRecord(g);
  return true;
}

bool ReloadSave(Game& g) {
  std::string error;
  const LoadResult result = LoadGame(g, &error);
  switch (result) {
    case LoadResult::kLoaded:
      g.save_held_back.clear();  // read at last: saving is safe again
      TellSaveFailed(g, error);
      return true;
    case LoadResult::kSaveMissing:
      Tell(g, "セーブデータがありません。\r" + error);
      return false;
    case LoadResult::kSaveBroken:
    case LoadResult::kSaveTooLarge:
      SetBrokenSaveAside(g, error, result == LoadResult::kSaveTooLarge);
      return false;
    case LoadResult::kNameListBroken:
      Tell(g, error);
      return false;
  }
  return false;
}

bool SaveOrReport(Game& g, std::string* error) {
  std::string why;
  if (!g.save_held_back.empty()) {
    why = g.paths.SaveFile() + " could not be read, so it was not written over (" +
          g.save_held_back + ")";
    Tell(g, "セーブしませんでした。\r" + why);
  } else if (!SaveGame(g, &why)) {
    TellSaveFailed(g, why);
  } else {
    return true;
  }
  if (error) *error = why;
  return false;
}

}  // namespace kv
