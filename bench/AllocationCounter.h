#pragma once
// Counts the heap allocations of a benchmark program by replacing the global operator new and
// delete. Include it in one file of a program only (each bench/*.cpp is its own program).
//
// The replacements are kept out of line: once GCC inlines both into a caller, it takes the
// malloc inside the new and the free inside the delete for a mismatched pair.
#include <atomic>
#include <cstdlib>
#include <new>

namespace qy::bench {

inline std::atomic<long long> g_allocations{0};

// Heap allocations made so far.
inline long long allocations() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace qy::bench

[[gnu::noinline]] void* operator new(std::size_t size) {
  qy::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  qy::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept {
  return ::operator new(size, t);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
