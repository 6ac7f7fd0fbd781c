#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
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
// above it act, it calls a hand-off of the Game (base/hand_offs.h). The
// platform has floors of its own, each a folder: files (files and the text
// encoding), then draw (pictures, the canvas, text, PNG) and audio (the
// devices and the synthesiser) beside each other, then host (the window, the
// headless host, input, scripts).
const std::set<std::string> kPlatform = {"platform/files", "platform/draw", "platform/audio", "platform/host"};
std::set<std::string> PlatformAnd(std::set<std::string> floors) {
  floors.insert(kPlatform.begin(), kPlatform.end());
  return floors;
}
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform/files", {}},
    {"platform/draw", {"platform/files"}},
    {"platform/audio", {"platform/files"}},
    {"platform/host", {"platform/files", "platform/draw", "platform/audio"}},
    {"base", PlatformAnd({})},
    {"sound", PlatformAnd({"base"})},
    {"meta", PlatformAnd({"base", "sound"})},
    {"scene", PlatformAnd({"base", "sound", "meta"})},
    {"combat", PlatformAnd({"base", "sound", "meta", "scene"})},
    {"core", PlatformAnd({"base", "sound", "meta", "scene", "combat"})},
};

// Platform headers that belong to the hosts and the drawing code: only
// main.cpp and the platform itself include them.
const std::set<std::string> kPlatformInternals = {
    "platform/draw/glyph_atlas.h",   "platform/host/hosts.h",     "platform/draw/laid_text.h",
    "platform/draw/pixels.h",        "platform/draw/png_files.h", "platform/draw/raster.h",
    "platform/host/scripted_run.h",  "platform/audio/sdl_audio.h", "platform/host/sdl_pads.h",
    "platform/host/sdl_keys.h",
    "platform/host/stop_signals.h",  "platform/audio/virtual_audio.h", "platform/audio/volume.h"};

// The libraries behind the platform: only src/platform includes their headers.
const std::regex kLibraryInclude(
    R"(#\s*include\s*[<"](SDL|png|cairo|jpeglib|jerror|fluidsynth|fontconfig|ft2build|freetype|iconv|glib))");
const std::regex kProjectInclude(R"re(#\s*include\s*"(([a-z_]+)/[^"]+)")re");

// The floor a path under src/ stands on: its folder, and for the platform its
// folder's folder too ("platform/draw").
std::string FloorOf(const fs::path& path) {
  auto part = path.begin();
  std::string floor = part->string();
  if (floor == "platform" && ++part != path.end() && std::next(part) != path.end()) floor += "/" + part->string();
  return floor;
}

// Every include under `src` that breaks the rules, as "file:line: include".
std::vector<std::string> LayeringFaults(const fs::path& src) {
  std::vector<std::string> faults;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), src);
    const std::string folder = FloorOf(relative);
    const bool platform = folder.rfind("platform", 0) == 0;
    const bool top = relative == "main.cpp";
    const auto allowed = kMayInclude.find(folder);
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string where = relative.string() + ":" + std::to_string(number) + ": " + line;
      std::smatch m;
      if (!platform && std::regex_search(line, kLibraryInclude)) faults.push_back(where);
      if (top || !std::regex_search(line, m, kProjectInclude)) continue;
      const std::string header = m[1], layer = FloorOf(fs::path(header));
      if (!platform && kPlatformInternals.count(header)) faults.push_back(where);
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
      {"main.cpp", "#include \"platform/host/hosts.h\"\n#include \"core/main_window.h\"\n", false},
      {"core/frame_loop.cpp", "#include \"combat/hud.h\"\n#include \"base/game.h\"\n", false},
      {"platform/draw/canvas.cpp", "#include \"platform/draw/pixels.h\"\n#include <png.h>\n", false},
      {"combat/hud.cpp", "#include \"platform/draw/pixels.h\"\n", true},
      {"core/autoplay.cpp", "#include \"platform/host/hosts.h\"\n", true},
      {"meta/shop.cpp", "#include \"core/mission_start.h\"\n", true},
      {"base/game.cpp", "#include \"sound/sound.h\"\n", true},
      {"combat/hud.cpp", "#include \"scene/effect_table.h\"\n#include \"meta/shop.h\"\n", false},
      {"scene/shots.cpp", "#include \"combat/shot_hits.h\"\n", true},
      {"sound/sound.cpp", "#include \"scene/effect_table.h\"\n", true},
      {"meta/message_log.cpp", "#include \"scene/effect_table.h\"\n", true},
      {"platform/host/form.cpp", "#include \"base/game.h\"\n", true},
      {"scene/shots.cpp", "#include <SDL.h>\n", true},
      {"platform/host/sdl_host.cpp", "#include \"platform/draw/canvas.h\"\n#include <SDL.h>\n", false},
      {"platform/draw/canvas.cpp", "#include \"platform/host/form.h\"\n", true},
      {"platform/audio/sdl_audio.cpp", "#include \"platform/draw/pixels.h\"\n", true},
      {"platform/files/files.cpp", "#include \"platform/audio/volume.h\"\n", true},
      {"platform/stray.cpp", "#include \"platform/files/files.h\"\n", true},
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
