#pragma once
#include <cstdint>

namespace kv {

constexpr int kFullVolume = 100;

// The player's volume, 0..100, laid on sound already converted from the
// mixer's 8-bit stream (or rendered by the synthesiser), so the mix itself
// stays exact and a change is heard with the next samples played.
inline void ScaleByVolume(std::int16_t* samples, int count, int volume) {
  if (volume >= kFullVolume) return;
  for (int i = 0; i < count; ++i) samples[i] = std::int16_t(samples[i] * volume / kFullVolume);
}

}  // namespace kv
