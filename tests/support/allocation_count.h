#pragma once
#include <cstdint>

namespace kv::test {

// Heap allocations made by this process (every malloc family call and every
// operator new, from our code and from the libraries alike) since start.
std::uint64_t AllocationsSoFar();

}  // namespace kv::test
