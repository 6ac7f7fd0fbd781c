#pragma once
#include <algorithm>
#include <climits>

namespace kv {

// Counters and sums that start from saved values: a save may hold anything up
// to the ends of the int range, so they are worked out wide and held there
// instead of wrapping. Ordinary values come out exactly as plain sums.
constexpr int Saturated(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
constexpr int SaturatedSum(int a, long long b) { return Saturated(a + b); }

}  // namespace kv
