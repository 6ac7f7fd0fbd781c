// The name list, read from dat/name.dat as the game reads it.
#include <fstream>

#include "fuzz_target.h"
#include "game_fixture.h"
#include "meta/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv;
  Game& g = fuzz::FuzzGame();
  std::ofstream(g.paths.Data("name.dat"), std::ios::binary | std::ios::trunc) << fuzz::Bytes(data, size);
  std::string error;
  if (!LoadNameList(g, &error)) fuzz::Require(error.find("name.dat") != std::string::npos);
  return 0;
}
