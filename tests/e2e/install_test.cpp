#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "run_kv.h"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

// Every file under the folder with its size and last change.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Snapshot(const std::string& dir) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    files[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
  }
  return files;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

// Installed under any prefix, the game folder is data apart from the
// player's files: deleting one's saves never deletes the game.
TEST(Install, InstalledGameRunsFromAnywhereAndKeepsItsDataApartFromTheSaves) {
  const std::string dir = MakeTempDir(), prefix = dir + "/prefix", home = dir + "/home";
  ASSERT_EQ(Shell(std::string(KV_CMAKE) + " --install " + KV_BUILD_DIR + " --prefix " + prefix +
                  " >" + dir + "/install.log"),
            0);
  const std::string id = "org.quorvatle.kv", doc = "/share/doc/kv/";
  for (const std::string& file : std::initializer_list<std::string>{"/bin/kv", "/share/games/kv/cg/00.bmp",
        "/share/games/kv/dat/name.dat",
        "/share/games/kv/dat/en.po", "/share/games/kv/cg/en/cr.jpg", "/share/icons/hicolor/16x16/apps/" + id + ".png",
        "/share/icons/hicolor/256x256/apps/" + id + ".png", "/share/icons/hicolor/scalable/apps/" + id + ".svg",
        "/share/man/man6/kv.6.gz", doc + "README.md", doc + "copyright", doc + "changelog.gz"}) {
    EXPECT_TRUE(fs::exists(prefix + file)) << file;
  }
  EXPECT_FALSE(fs::exists(prefix + "/share/kv"));
  EXPECT_FALSE(fs::exists(prefix + "/share/games/kv/portable"));
  EXPECT_EQ(Shell("desktop-file-validate " + prefix + "/share/applications/" + id + ".desktop"), 0);
  EXPECT_EQ(Shell("appstreamcli validate --pedantic --no-net " + prefix + "/share/metainfo/" + id +
                  ".metainfo.xml >" + dir + "/appstream.log"),
            0)
      << Slurp(dir + "/appstream.log");
  const std::string svg = Slurp(prefix + "/share/icons/hicolor/scalable/apps/" + id + ".svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);

  const auto before = Snapshot(prefix);
  fs::create_directories(dir + "/elsewhere");
  const std::string env = "cd " + dir + "/elsewhere && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + home +
                          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + prefix + "/bin/kv ";
  ASSERT_EQ(Shell(env + "--where >" + dir + "/where.txt"), 0);
  EXPECT_EQ(Slurp(dir + "/where.txt"), "game folder: " + prefix + "/share/games/kv\nsave folder: " + home +
                                           "/.local/share/kv\nsettings file: " + home +
                                           "/.config/kv/settings.txt\n");
  ASSERT_EQ(Shell(env + "--headless --ticks 100 --lang en 2>" + dir + "/err.txt"), 0) << Slurp(dir + "/err.txt");
  EXPECT_EQ(Slurp(dir + "/err.txt").find("English texts"), std::string::npos) << "the catalogue was found";
  EXPECT_TRUE(fs::exists(home + "/.local/share/kv/my.dat"));
  EXPECT_TRUE(fs::exists(home + "/.local/share/kv/きろく.txt"));
  EXPECT_TRUE(fs::is_empty(dir + "/elsewhere"));
  EXPECT_EQ(Snapshot(prefix), before);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kv::e2e
