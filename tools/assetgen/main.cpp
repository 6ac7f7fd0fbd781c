// kv_assetgen: draws every picture of the game, makes its sounds and music
// and writes its name list.
//   kv_assetgen --out GAME_DIR [--sheet FILE.png]
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "icon.h"
#include "midi_tune.h"
#include "names.h"
#include "screens.h"
#include "sheets.h"
#include "sound_effects.h"

// Each flag must be followed by a value. An unknown argument, or a flag with nothing after it,
// clears out, which prints the usage and exits with 2. Without --sheet, an empty name is passed
// on. Directories are created before the writers open files in them, and any exception exits with
// 1.
int main(int argc, char** argv) {
  std::string out, sheet;
  for (int i = 1; i < argc; ++i) {
    if (i + 1 < argc && std::strcmp(argv[i], "--out") == 0) {
      out = argv[++i];
    } else if (i + 1 < argc && std::strcmp(argv[i], "--sheet") == 0) {
      sheet = argv[++i];
    } else {
      out.clear();
      break;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: kv_assetgen --out GAME_DIR [--sheet FILE.png]\n");
    return 2;
  }
  try {
    const std::string cg = out + "/cg", dat = out + "/dat";
    std::filesystem::create_directories(cg);
    std::filesystem::create_directories(dat);
    assetgen::WriteKeyedPictures(cg, sheet);
    assetgen::WriteScreens(cg);
    std::filesystem::create_directories(out + "/icons");
    assetgen::WriteIcons(out + "/icons");
    assetgen::WriteNameList(dat + "/name.dat");
    assetgen::WriteSoundEffects(dat);
    assetgen::WriteGameOverTune(dat + "/gameover.mid");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kv_assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
