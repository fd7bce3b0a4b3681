/*
 * Integer helpers that hold results inside given bounds: one adds, the other reads a stored
 * preference and logs any correction, which it returns without writing back.
 */
#include "game/Counters.h"

#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

namespace counters {

int Add(int a, int b, int lo, int hi) {
    // INT_MAX + 1 is held here as 2147483648, so the test against hi sees the true sum.
    const long long sum = static_cast<long long>(a) + static_cast<long long>(b);
    if (sum < lo) return lo;
    if (sum > hi) return hi;
    return static_cast<int>(sum);
}

int Read(std::string_view key, int lo, int hi, int fallback) {
    const int v = engine::Prefs::GetInt(key, fallback);
    if (v >= lo && v <= hi) return v;
    const int bound = v < lo ? lo : hi;
    engine::log::Warn(engine::log::Format("prefs: stored \"%.*s\" %d is outside %d..%d; read as %d",
                                          static_cast<int>(key.size()), key.data(), v, lo, hi,
                                          bound));
    return bound;
}

}  // namespace counters
