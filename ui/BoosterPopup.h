#pragma once
// The offer pattern shared by the three booster popups (sort, shuffle, VIP
// slot): a price in coins read from the coin table at each tap, a rewarded
// video as the other way to pay, an action the booster runs once paid, and a
// close button. Showing one stops the game clock; paying or closing hides it.
//
// Coins: GameManager::SpendCoin; too few shows "Not enough coin" and leaves
// the popup open with nothing logged. Paid: the action and Hide() in the
// member's order, then "BUTTON_<NAME>_COIN". Video: see RewardedOffer; on the
// grant the action, Hide(), then "BUTTON_<NAME>_ADS". Close: Hide(), then
// "BUTTON_<NAME>_CLOSE". Once the level is won nothing is sold: a pay path
// (or a grant that arrives) then only hides the popup.
#include "ui/PopupBase.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class BoosterPopup : public PopupBase {
  public:
    // Built by the popup builders (ui/PopupUi), never written after.
    engine::Button* closeButton = nullptr;
    engine::Button* cointButton = nullptr;
    engine::Button* adsButton = nullptr;
    engine::Text* coinText = nullptr;

    /// The first activation sets the price text and, unless the member's
    /// buttons are bound from outside, wires the three buttons.
    void OnEnable() override;

  protected:
    virtual int Price() const = 0;
    virtual void Action() = 0;
    /// The member's close, coin and video events (StringData constants).
    struct Events {
        const char* close;
        const char* coin;
        const char* ads;
    };
    virtual Events EventNames() const = 0;
    /// The coin path hides before its action (shuffle: the cars flash behind a closed popup).
    virtual bool HideBeforeCoinAction() const { return false; }
    /// False for a member whose buttons the scene binds to its own operations.
    virtual bool WiresOwnButtons() const { return true; }

    void PayWithCoins();
    void PayWithAds();
    void CloseOffer();
    /// Hides the popup and answers true once the level is won.
    bool RefusedOnceWon();

  private:
    bool wired_ = false;
};
