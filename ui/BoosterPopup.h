#pragma once
// The offer pattern shared by the booster popups: a price in coins, an action
// the booster runs once paid, and a close button. Showing one stops the game
// clock; paying or closing hides it again. (The rewarded-video path comes
// with the ad service.)
#include <functional>
#include <string>

#include "ui/PopupBase.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class BoosterPopup : public PopupBase {
  public:
    engine::Button* closeButton = nullptr;
    engine::Button* cointButton = nullptr;
    engine::Text* coinText = nullptr;

    void OnEnable() override;

  protected:
    /// The price read from the coin table at each tap.
    virtual int Price() const = 0;
    virtual void Action() = 0;
    /// "SORT", "SHUFFLE", "VIPSLOT": the middle of the button events.
    virtual const char* EventName() const = 0;
    /// Shuffle hides before its action (the cars flash behind a closed popup).
    virtual bool HideBeforeAction() const { return false; }

    void PayWithCoins();
    void Close();

  private:
    bool wired_ = false;
};

class SortPopUp : public BoosterPopup {
  protected:
    int Price() const override;
    void Action() override;
    const char* EventName() const override { return "SORT"; }
};

class ShufflePopup : public BoosterPopup {
  protected:
    int Price() const override;
    void Action() override;
    const char* EventName() const override { return "SHUFFLE"; }
    bool HideBeforeAction() const override { return true; }
};

class VipSlotPopup : public BoosterPopup {
  public:
    void BuyVipSlotCoin() { PayWithCoins(); }
    void Close() { BoosterPopup::Close(); }

  protected:
    int Price() const override;
    void Action() override;
    const char* EventName() const override { return "VIPSLOT"; }
};
