#pragma once
// One fuzz target: libFuzzer calls this with each input; the corpus replay of
// the ordinary test build calls it with each file kept under corpus/.
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace kv::fuzz {

inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A property the target checks; a broken one stops the run as a crash would.
inline void Require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace kv::fuzz
