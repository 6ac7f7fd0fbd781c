/*
 * Counts every heap allocation the process makes in one atomic counter that AllocationsSoFar
 * reads. Under AddressSanitizer the counter is bumped from a malloc hook installed during static
 * initialisation. Otherwise the malloc family is defined here: each call adds one and then
 * forwards to the C library's own entry point. Frees are never counted, so the value only grows,
 * and the difference between two readings is the number of allocations made between them.
 */
#include "support/allocation_count.h"

#include <atomic>
#include <cstddef>

namespace {
// Relaxed order is enough, because only the total matters and not its order against other memory.
std::atomic<std::uint64_t> allocations{0};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns malloc; it calls us back on every allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));

namespace {
void CountAllocation(const volatile void*, size_t) { allocations.fetch_add(1, std::memory_order_relaxed); }
void IgnoreFree(const volatile void*) {}
// Runs during static initialisation, so the hook is in place before main.
const int installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree);
}  // namespace

std::uint64_t kv::test::AllocationsSoFar() {
  (void)installed;
  return allocations.load(std::memory_order_relaxed);
}

#else
// Plain builds: this program's malloc family counts, then hands over to
// the C library's allocator (operator new comes through malloc).
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, n);
}
// aligned_alloc and posix_memalign both go through memalign, so each of their calls counts once,
// not twice.
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n) {
  void* p = memalign(alignment, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}

std::uint64_t kv::test::AllocationsSoFar() { return allocations.load(std::memory_order_relaxed); }
#endif
