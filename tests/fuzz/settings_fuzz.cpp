// settings.txt in the save folder: whatever it holds, the window gets a
// scale it can use (or none) and what is kept of it reads back the same.
#include "core/window_settings.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv;
  const WindowSettings s = ParseWindowSettings(fuzz::Bytes(data, size));
  fuzz::Require(s.scale >= 0 && s.scale <= 16);
  fuzz::Require(ParseWindowSettings(FormatWindowSettings(s)) == s);
  return 0;
}
