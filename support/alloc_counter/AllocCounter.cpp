/*
 * Replaces the global operator new and delete with malloc and free, adding one to a per-thread
 * counter for each request. Frees are not subtracted, so the count only grows.
 */
#include "AllocCounter.h"

#include <cstdlib>
#include <new>

namespace {
// Plain zero-initialised thread_local: no constructor runs inside operator new.
thread_local std::size_t t_allocations = 0;
}  // namespace

std::size_t support::CountedAllocations() {
    return t_allocations;
}

#if CARPARK_COUNT_ALLOCATIONS
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// malloc(0) may return null, so an empty request asks for one byte. Out of memory aborts instead
// of throwing.
void* operator new(std::size_t size) {
    ++t_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    std::abort();
}
// Forwards without counting, or an array would count twice.
void* operator new[](std::size_t size) {
    return operator new(size);
}
// Counted even when it fails and returns null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++t_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept {
    return operator new(size, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif
