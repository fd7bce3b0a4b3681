#pragma once
// The extra-slot offer: one locked ads slot unlocked for a rewarded video.
// Opened through PlayScreen::ShowParking when the player taps a locked slot.
#include <functional>

#include "ui/PopupBase.h"

namespace engine {
class Button;
}

class ParkingPopup : public PopupBase {
  public:
    // Built by the popup builders (ui/PopupUi), never written after.
    engine::Button* adsSlot = nullptr;
    engine::Button* closeButton = nullptr;

    /// Wires the close button, the first time the popup becomes active.
    void OnEnable() override;
    /// Show(), then offers the slot that `callback` unlocks: each opening
    /// replaces the slot an earlier one offered. The video button's grant runs
    /// `callback`, Hide(), then logs "BUTTON_PARKING_ADS" (with isNoAds: the
    /// callback and Hide() at once, no event).
    void InitAndShow(std::function<void()> callback);

  private:
    void PayWithAds();
    std::function<void()> callback_;
    bool wired_ = false;
};
