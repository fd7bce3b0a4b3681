#pragma once
// An authored easing curve: keyframes with tangents, evaluated as cubic
// Hermite segments. Outside the first and last key it holds their values.
#include <cstddef>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class Curve {
  public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {}
    /// The common "ease in and out" curve from (0, 0) to (1, 1) with flat ends.
    static Curve EaseInOut();
    static Curve Linear();

    float Evaluate(float t) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
