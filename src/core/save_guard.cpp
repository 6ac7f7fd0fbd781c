#include "core/save_guard.h"

#include <initializer_list>
#include <vector>

#include "base/data_tables.h"
#include "base/game.h"
#include "base/game_texts.h"
#include "meta/save_file.h"
#include "platform/files/files.h"
#include "platform/files/text.h"

namespace kv {

namespace {

// A message of the text table; the parts (file names, what went wrong) are UTF-8.
void Tell(Game& g, Tx message, std::initializer_list<std::string> parts) {
  std::vector<std::string> sjis;
  for (const std::string& part : parts) sjis.push_back(Sjis(part));
  std::string text;
  switch (sjis.size()) {
    case 1: text = Filled(GameText(message), {sjis[0]}); break;
    case 2: text = Filled(GameText(message), {sjis[0], sjis[1]}); break;
    default: text = Filled(GameText(message), {}); break;
  }
  g.host().ShowMessage(text);
}

void TellSaveFailed(Game& g, const std::string& error) {
  if (!error.empty()) Tell(g, Tx::kSaveFailed, {error});
}

// Keeps the unreadable file's bytes beside it and tells the player. When
// they cannot be kept, my.dat is held back: nothing is written over it.
// A save too large to be one is renamed rather than copied, so its bytes
// are never read.
void SetBrokenSaveAside(Game& g, const std::string& why, bool too_large) {
  const std::string kept =
      too_large ? MoveBrokenAside(g.paths.SaveFile()) : KeepBrokenCopy(g.paths.SaveFile());
  if (kept.empty()) {
    g.save_held_back = why;
    Tell(g, Tx::kSaveUnreadableHeld, {why, g.paths.SaveFile()});
  } else {
    Tell(g, Tx::kSaveUnreadableKept, {why, kept});
  }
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
      Tell(g, Tx::kSaveMissing, {error});
      return false;
    case LoadResult::kSaveBroken:
    case LoadResult::kSaveTooLarge:
      SetBrokenSaveAside(g, error, result == LoadResult::kSaveTooLarge);
      return false;
    case LoadResult::kNameListBroken:
      g.host().ShowMessage(Sjis(error));
      return false;
  }
  return false;
}

bool SaveOrReport(Game& g, std::string* error) {
  std::string why;
  if (!g.save_held_back.empty()) {
    why = g.paths.SaveFile() + " could not be read, so it was not written over (" +
          g.save_held_back + ")";
    Tell(g, Tx::kNotSaved, {why});
  } else if (!SaveGame(g, &why)) {
    TellSaveFailed(g, why);
  } else {
    return true;
  }
  if (error) *error = why;
  return false;
}

}  // namespace kv
