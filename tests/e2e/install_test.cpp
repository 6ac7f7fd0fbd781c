/*
 * Installs the build with cmake into a temporary prefix, then checks that the binary, game data,
 * icons, man page and readme are there. It also checks that the desktop entry and AppStream
 * metadata pass their validators. It then runs the installed game headless from an unrelated
 * working folder, with HOME pointed at a scratch home. Saves must land in that home's data folder,
 * the working folder must stay empty, and the installed tree must stay unchanged. Snapshot of the
 * prefix, taken before and after the run, provides that last check.
 */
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
    // Non-regular entries such as folders are recorded with size 0; their write time still shows a
    // change.
    files[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
  }
  return files;
}

// The raw wait status is only ever compared with 0, which means the command exited normally with
// status 0.
int Shell(const std::string& command) { return std::system(command.c_str()); }

TEST(Install, InstalledGameRunsFromAnywhereAndSavesInThePlayersDataFolder) {
  const std::string dir = MakeTempDir(), prefix = dir + "/prefix", home = dir + "/home";
  ASSERT_EQ(Shell(std::string(KV_CMAKE) + " --install " + KV_BUILD_DIR + " --prefix " + prefix +
                  " >" + dir + "/install.log"),
            0);
  const std::string id = "org.quorvatle.kv";
  for (const std::string& file : std::initializer_list<std::string>{"/bin/kv", "/share/kv/cg/00.bmp", "/share/kv/dat/name.dat",
        "/share/kv/dat/en.po", "/share/kv/cg/en/cr.jpg",
        "/share/icons/hicolor/16x16/apps/" + id + ".png", "/share/icons/hicolor/256x256/apps/" + id + ".png",
        "/share/man/man6/kv.6", "/share/doc/kv/README.md"}) {
    EXPECT_TRUE(fs::exists(prefix + file)) << file;
  }
  // The install must not carry the portable marker, so the game is expected to keep its saves in
  // the player's data folder.
  EXPECT_FALSE(fs::exists(prefix + "/share/kv/portable"));
  EXPECT_EQ(Shell("desktop-file-validate " + prefix + "/share/applications/" + id + ".desktop"), 0);
  EXPECT_EQ(Shell("appstreamcli validate --no-net " + prefix + "/share/metainfo/" + id +
                  ".metainfo.xml >" + dir + "/appstream.log"),
            0)
      << Slurp(dir + "/appstream.log");

  const auto before = Snapshot(prefix);
  fs::create_directories(dir + "/elsewhere");
  // Unsetting XDG_DATA_HOME leaves HOME/.local/share as the data folder the checks below look in.
  const std::string run = "cd " + dir + "/elsewhere && env -u XDG_DATA_HOME HOME=" + home +
                          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + prefix +
                          "/bin/kv --headless --ticks 100 --lang en 2>" + dir + "/err.txt";
  ASSERT_EQ(Shell(run), 0) << Slurp(dir + "/err.txt");
  // That text on standard error would mean the installed English catalogue was not found.
  EXPECT_EQ(Slurp(dir + "/err.txt").find("English texts"), std::string::npos) << "the catalogue was found";
  EXPECT_TRUE(fs::exists(home + "/.local/share/kv/my.dat"));
  EXPECT_TRUE(fs::exists(home + "/.local/share/kv/きろく.txt"));
  EXPECT_TRUE(fs::is_empty(dir + "/elsewhere"));
  // Equal sizes and write times show the run wrote nothing into the installed tree.
  EXPECT_EQ(Snapshot(prefix), before);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kv::e2e
