#include "engine/platform/Random.h"

#include <algorithm>

#include "engine/core/Engine.h"

// xorshift128+ (Vigna), its two words of state filled by splitmix64 from the
// seed. Integer arithmetic only, plus exactly rounded float operations, so a
// seed gives the same sequence on every platform and compiler.

namespace engine {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr float kTwoToMinus24 = 1.0f / 16777216.0f;

}  // namespace

void Random::Seed(std::uint32_t seed) {
    std::uint64_t x = seed;
    state_[0] = SplitMix64(x);
    state_[1] = SplitMix64(x);
    if ((state_[0] | state_[1]) == 0) state_[1] = 1;  // the all-zero state is a fixed point
}

std::uint32_t Random::NextU32() {
    std::uint64_t s1 = state_[0];
    const std::uint64_t s0 = state_[1];
    const std::uint64_t result = s0 + s1;
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 18) ^ (s0 >> 5);
    return static_cast<std::uint32_t>(result >> 32);  // the high half: the low bits are weak
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // b - a fits in 32 unsigned bits. Drawing again below `threshold` leaves a
    // number of accepted values that is a multiple of span: no modulo bias.
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    const std::uint32_t threshold = (0u - span) % span;  // 2^32 mod span
    std::uint32_t r;
    do r = NextU32();
    while (r < threshold);
    return static_cast<int>(static_cast<std::int64_t>(a) + r % span);
}

float Random::Range(float a, float b) {
    // 24 random bits over 2^24 - 1 steps: both ends can come out.
    const float t = static_cast<float>(NextU32() >> 8) / 16777215.0f;
    const float v = a + (b - a) * t;
    return std::clamp(v, std::min(a, b), std::max(a, b));  // rounding never leaves [a, b]
}

float Random::Value() {
    return static_cast<float>(NextU32() >> 8) * kTwoToMinus24;
}

namespace Rand {
int Range(int a, int b) {
    return Engine::Current().random().Range(a, b);
}
float Range(float a, float b) {
    return Engine::Current().random().Range(a, b);
}
}  // namespace Rand

}  // namespace engine
