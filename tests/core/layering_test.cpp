#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace {

namespace fs = std::filesystem;

// The layers, bottom up, and the folders each may include besides its own.
// Every arrow points down: platform knows no game code; base holds the state
// record, the tables and the Game object; sound plays what the game asks;
// meta keeps the log, the saves and the shop's list; scene runs the effect
// pass; combat owns what a shot does when it lands, and the rest of the
// fight; core runs the window, the frame loop, the input and the screen flow;
// main.cpp (at the top) may include anything. Where a floor must let one
// above it act, it calls a hand-off of the Game (base/hand_offs.h).
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform", {}},
    {"base", {"platform"}},
    {"sound", {"platform", "base"}},
    {"meta", {"platform", "base", "sound"}},
    {"scene", {"platform", "base", "sound", "meta"}},
    {"combat", {"platform", "base", "sound", "meta", "scene"}},
    {"core", {"platform", "base", "sound", "meta", "scene", "combat"}},
};

// Platform headers that belong to the hosts and the drawing code: only
// main.cpp and the platform itself include them.
const std::set<std::string> kPlatformInternals = {
    "platform/glyph_atlas.h",   "platform/hosts.h",     "platform/laid_text.h",
    "platform/pixels.h",        "platform/png_files.h", "platform/raster.h",
    "platform/scripted_run.h",  "platform/sdl_audio.h", "platform/sdl_pads.h",
    "platform/stop_signals.h",  "platform/virtual_audio.h", "platform/volume.h"};

// The libraries behind the platform: only src/platform includes their headers.
const std::regex kLibraryInclude(
    R"(#\s*include\s*[<"](SDL|png|cairo|jpeglib|jerror|fluidsynth|fontconfig|ft2build|freetype|iconv|glib))");
const std::regex kProjectInclude(R"re(#\s*include\s*"(([a-z_]+)/[^"]+)")re");

// Every include under `src` that breaks the rules, as "file:line: include".
std::vector<std::string> LayeringFaults(const fs::path& src) {
  std::vector<std::string> faults;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), src);
    const std::string folder = relative.begin()->string();
    const bool top = relative == "main.cpp";
    const auto allowed = kMayInclude.find(folder);
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string where = relative.string() + ":" + std::to_string(number) + ": " + line;
      std::smatch m;
      if (folder != "platform" && std::regex_search(line, kLibraryInclude)) faults.push_back(where);
      if (top || !std::regex_search(line, m, kProjectInclude)) continue;
      const std::string header = m[1], layer = m[2];
      if (folder != "platform" && kPlatformInternals.count(header)) faults.push_back(where);
      if (layer == folder) continue;
      if (allowed == kMayInclude.end() || !allowed->second.count(layer)) faults.push_back(where);
    }
  }
  return faults;
}

TEST(Layering, EveryIncludeFollowsTheLayerTable) {
  const std::vector<std::string> faults = LayeringFaults(fs::path(KV_SOURCE_DIR) / "src");
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

TEST(Layering, TheRulesCatchAnArrowUpAndAPlatformInternal) {
  const fs::path src = kv::test::MakeTempDir();
  const struct {
    std::string file, text;
    bool fault;
  } cases[] = {
      {"main.cpp", "#include \"platform/hosts.h\"\n#include \"core/main_window.h\"\n", false},
      {"core/frame_loop.cpp", "#include \"combat/hud.h\"\n#include \"base/game.h\"\n", false},
      {"platform/canvas.cpp", "#include \"platform/pixels.h\"\n#include <png.h>\n", false},
      {"combat/hud.cpp", "#include \"platform/pixels.h\"\n", true},
      {"core/autoplay.cpp", "#include \"platform/hosts.h\"\n", true},
      {"meta/shop.cpp", "#include \"core/mission_start.h\"\n", true},
      {"base/game.cpp", "#include \"sound/sound.h\"\n", true},
      {"combat/hud.cpp", "#include \"scene/effect_table.h\"\n#include \"meta/shop.h\"\n", false},
      {"scene/shots.cpp", "#include \"combat/shot_hits.h\"\n", true},
      {"sound/sound.cpp", "#include \"scene/effect_table.h\"\n", true},
      {"meta/message_log.cpp", "#include \"scene/effect_table.h\"\n", true},
      {"platform/form.cpp", "#include \"base/game.h\"\n", true},
      {"scene/shots.cpp", "#include <SDL.h>\n", true},
  };
  for (const auto& c : cases) {
    fs::create_directories((src / c.file).parent_path());
    std::ofstream(src / c.file) << c.text;
    EXPECT_EQ(LayeringFaults(src).size(), c.fault ? 1u : 0u) << c.file;
    fs::remove(src / c.file);
  }
  fs::remove_all(src);
}

}  // namespace
