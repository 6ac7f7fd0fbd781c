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

// Keeps the unreadable file's bytes beside it and tells the player.
void SetBrokenSaveAside(Game& g, const std::string& why) {
  const std::string kept = KeepBrokenCopy(g.paths.SaveFile());
  std::string text = "セーブデータが読めませんでした。\r" + why;
  if (!kept.empty()) text += "\r元のデータは " + kept + " に残してあります。";
  Tell(g, text);
}

void StartFreshRecord(Game& g) {
  std::string error;
  if (!LoadNameList(g, &error)) Tell(g, error);
  InitialiseRecord(g);
  InitKindTable(g);
  InitItemTable(g);
  SaveOrReport(g);
}

}  // namespace

void LoadSaveAtStartUp(Game& g) {
  if (!FileExists(g.paths.SaveFile())) {
    StartFreshRecord(g);  // first run
    return;
  }
  std::string error;
  if (LoadGame(g, &error)) {
    TellSaveFailed(g, error);  // read, but not written back
    return;
  }
  SetBrokenSaveAside(g, error);
  StartFreshRecord(g);
}

bool ReloadSave(Game& g) {
  std::string error;
  if (LoadGame(g, &error)) {
    TellSaveFailed(g, error);
    return true;
  }
  if (FileExists(g.paths.SaveFile())) {
    SetBrokenSaveAside(g, error);
  } else {
    Tell(g, "セーブデータがありません。\r" + error);
  }
  return false;
}

void SaveOrReport(Game& g) {
  std::string error;
  if (!SaveGame(g, &error)) TellSaveFailed(g, error);
}

}  // namespace kv
