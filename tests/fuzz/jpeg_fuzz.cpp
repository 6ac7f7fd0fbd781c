// JPEG pictures, loaded as the game loads them from cg/.
#include "fuzz_target.h"
#include "platform/draw/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv::Bitmap picture;
  std::string error;
  if (!picture.LoadBytes("fuzz.jpg", kv::fuzz::Bytes(data, size), &error)) {
    kv::fuzz::Require(!error.empty());
  }
  return 0;
}
