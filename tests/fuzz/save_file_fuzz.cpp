// The save reader: whatever it accepts, it writes back so that reading that
// again gives the same game (read -> write -> read).
#include "fuzz_target.h"
#include "game_fixture.h"
#include "meta/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv;
  Game& g = fuzz::FuzzGame();
  std::string error;
  if (!ReadSaveText(g, fuzz::Bytes(data, size), &error)) {
    fuzz::Require(!error.empty());
    return 0;
  }
  const std::string written = SaveText(g);
  fuzz::Require(ReadSaveText(g, written, &error));
  fuzz::Require(SaveText(g) == written);
  return 0;
}
