/*
 * Keeps numbers from the preference store inside a caller's bounds. Read tries a stored int, then
 * a number stored as text, then the fallback, and clamps the outcome. Nothing here writes, so a
 * corrected value lasts only once a caller saves it.
 */
#include "game/Counters.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

namespace counters {

// The sum is formed in 64 bits, so with the default hi, INT_MAX + 1 compares as 2147483648 and
// returns INT_MAX.
int Add(int a, int b, int lo, int hi) {
    const long long sum = static_cast<long long>(a) + static_cast<long long>(b);
    if (sum < lo) return lo;
    if (sum > hi) return hi;
    return static_cast<int>(sum);
}

namespace {
// A counter stored as text (an edited store, the page's "s:500"): the number
// it holds, with one log line, rather than 0 that the next save writes over.
std::optional<int> FromText(std::string_view key) {
    const std::string text = engine::Prefs::GetString(key, "");
    char* end = nullptr;
    // strtoll never clears errno, so an old ERANGE would otherwise count.
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    // Parsing must reach the end: "12abc" is refused, not read as 12.
    if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    const int v = errno == ERANGE || n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : int(n);
    engine::log::Warn(engine::log::Format("prefs: stored \"%.*s\" is the text \"%s\"; read as %d",
                                          static_cast<int>(key.size()), key.data(),
                                          engine::log::Clip(text, 40).c_str(), v));
    return v;
}
}  // namespace

int Read(std::string_view key, int lo, int hi, int fallback) {
    int v = fallback;
    if (std::optional<int> i = engine::Engine::Current().prefs().GetInt(key))
        v = *i;
    else if (std::optional<int> t = FromText(key))
        v = *t;
    // The fallback is clamped too: with lo 1 and nothing stored, the default 0 returns 1.
    if (v >= lo && v <= hi) return v;
    const int bound = v < lo ? lo : hi;
    engine::log::Warn(engine::log::Format("prefs: stored \"%.*s\" %d is outside %d..%d; read as %d",
                                          static_cast<int>(key.size()), key.data(), v, lo, hi,
                                          bound));
    return bound;
}

}  // namespace counters
