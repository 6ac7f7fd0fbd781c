#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

// The game layers stay off the platform libraries, as in ports whose game
// code never sees SDL: only src/platform may include their headers.
TEST(Layering, GameLayersIncludeNoPlatformLibraryHeaders) {
  const std::regex platform_include(
      R"(#\s*include\s*[<"](SDL|cairo|jpeglib|jerror|fluidsynth|fontconfig|ft2build|freetype|iconv))");
  const std::filesystem::path src = std::filesystem::path(KV_SOURCE_DIR) / "src";
  for (const char* layer : {"core", "scene", "combat", "meta", "sound"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src / layer)) {
      std::ifstream in(entry.path());
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        EXPECT_FALSE(std::regex_search(line, platform_include))
            << entry.path().string() << ":" << number << ": " << line;
      }
    }
  }
}

}  // namespace
