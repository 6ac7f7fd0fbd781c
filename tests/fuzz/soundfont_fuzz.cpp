// Soundfonts, checked as the music player checks --soundfont before the
// synthesiser loads it: only chunk headers are read, never outside the
// file, and a file that passes holds its lists whole.
#include <cstring>

#include "fuzz_target.h"
#include "platform/audio/soundfont_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv;
  const ReadAt read = [&](std::uint64_t at, void* out, std::size_t n) {
    if (at > size || n > size - at) return false;
    std::memcpy(out, data + at, n);
    return true;
  };
  std::string why;
  if (SoundfontLayout(size, read, &why)) {
    fuzz::Require(size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "sfbk", 4) == 0);
  } else {
    fuzz::Require(!why.empty());
  }
  return 0;
}
