#pragma once
// Haptic feedback. The headless backend counts pulses for tests.
namespace engine {

class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    virtual void HeavyPulse() { ++pulses; }
    int pulses = 0;
};

namespace Haptics {
/// One heavy pulse on the current engine's device.
void Heavy();
}  // namespace Haptics

}  // namespace engine
