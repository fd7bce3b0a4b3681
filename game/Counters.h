#pragma once
// Balances and counters kept in the preference store. They saturate at their
// bounds instead of wrapping, and a stored value outside them (an edited or
// damaged store) reads as the nearest bound.
#include <climits>
#include <string_view>

namespace counters {

/// a + b, held within [lo, hi] (no signed overflow on the way).
int Add(int a, int b, int lo = 0, int hi = INT_MAX);

/// The stored int under `key` (`fallback` when absent), clamped to [lo, hi];
/// a value outside is logged once per read and read as the nearest bound.
int Read(std::string_view key, int lo, int hi, int fallback = 0);

}  // namespace counters
