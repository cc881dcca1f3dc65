#pragma once
// Counts every allocation of the program through a replaced global operator new. Include it in
// exactly one file of a benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> g_allocations{0};

inline long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }

// A figure of zero means nothing only if the counter sees allocations at all.
inline bool AllocationsCounted() {
    const long long before = Allocations();
    int* p = new int(1);
    asm volatile("" : : "r"(p) : "memory");
    delete p;
    return Allocations() > before;
}
} // namespace bench

// All out of line, so the compiler does not pair an inlined malloc() or free() and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
