#pragma once
#include <cstdint>

namespace kv {

// The game's one pseudo-random generator: a 32-bit linear congruential
// generator whose draw Random(n) is uniform in 0..n-1 (0 for n <= 0).
class Lcg {
 public:
  void Seed(std::uint32_t seed) { seed_ = seed; }
  std::uint32_t SeedValue() const { return seed_; }
  int Next(int n) {
    seed_ = seed_ * 134775813u + 1u;
    if (n <= 0) return 0;
    return int((std::uint64_t(seed_) * std::uint32_t(n)) >> 32);
  }

 private:
  std::uint32_t seed_ = 0;
};

}  // namespace kv
