#pragma once
// The press effect of a button: the click sound and a short 1.1x pop, and,
// with `hasEffect`, an endless gentle pulse while the button is shown (the
// buttons that sell something). Everything runs on unscaled time, so buttons
// react inside popups that have stopped the game clock.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
}

class ButtonEffect : public engine::Component {
  public:
    /// The button on the same object, found when the component starts.
    engine::Button* _button = nullptr;
    bool hasEffect = false;

    void Start() override;
    /// With hasEffect: unit size at once, then 1 <-> 1.06, 1 s each way, endless.
    void OnEnable() override;
    /// Stops the pulse and the pop and leaves the button at unit size.
    void OnDisable() override;

  private:
    void OnClick();
    /// Up to 1.1x and back, 0.15 s each way, then the pulse again with hasEffect.
    engine::Routine Pop();
    void Pulse();
};
