#pragma once
// Counts the heap allocations made on the calling thread, for benchmarks and
// tests that check a steady frame allocates nothing. Linking this replaces the
// program's global operator new. Other threads (a GL driver's workers) are not
// counted, but a driver's work on the calling thread is: llvmpipe compiles a
// shader variant there the first time a draw state is used (thousands of
// allocations). Warm up with frames that draw every kind of item before the
// counted one.
#include <cstddef>

// Sanitizers bring their own operator new; there nothing is counted and
// CountedAllocations() stays 0, so callers must skip their check.
#if defined(__SANITIZE_ADDRESS__)
#define CARPARK_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CARPARK_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef CARPARK_COUNT_ALLOCATIONS
#define CARPARK_COUNT_ALLOCATIONS 1
#endif

namespace support {
/// Allocations made so far on this thread. Take the difference of two readings.
std::size_t CountedAllocations();
}  // namespace support
