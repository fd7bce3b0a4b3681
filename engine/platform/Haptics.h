#pragma once
// Haptic feedback. The headless backend counts pulses for tests.
namespace engine {

class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    virtual void HeavyPulse() { ++pulses; }
    /// A short tick: something went right (a car leaves full, a purchase).
    virtual void LightPulse() { ++lightPulses; }
    /// A longer, celebrating buzz (a won level).
    virtual void SuccessPulse() { ++successPulses; }
    int pulses = 0;  // heavy ones
    int lightPulses = 0;
    int successPulses = 0;
};

namespace Haptics {
/// One pulse on the current engine's device. The caller honours the
/// player's vibration switch.
void Heavy();
void Light();
void Success();
}  // namespace Haptics

}  // namespace engine
