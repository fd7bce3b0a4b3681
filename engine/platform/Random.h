#pragma once
// The one seedable generator. Results are the same on every platform for the
// same seed (no std:: distributions, whose output differs between libraries).
#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(std::uint32_t seed = 1) { Seed(seed); }
    void Seed(std::uint32_t seed);
    std::uint32_t NextU32();
    /// An int from a to b - 1 (a when b <= a).
    int Range(int a, int b);
    /// A float from a to b.
    float Range(float a, float b);
    /// A float in [0, 1).
    float Value();

  private:
    std::uint64_t state_[2];
};

/// Draws from the current engine's generator.
namespace Rand {
int Range(int a, int b);
float Range(float a, float b);
}  // namespace Rand

}  // namespace engine
