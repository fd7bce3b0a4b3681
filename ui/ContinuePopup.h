#pragma once
// The second chance after a lost level, offered while an ads slot is still
// locked. Opened by plain activation (PlayScreen::ShowConinue): the game
// clock keeps running behind it.
#include "ui/PopupBase.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class ContinuePopup : public PopupBase {
  public:
    // Built by the popup builders (ui/PopupUi), never written after.
    engine::Button* goldButton = nullptr;
    engine::Button* adsButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Text* coinText = nullptr;
    engine::Text* reasonText = nullptr;  // why the level was lost (PlayScreen::lossReason)

    /// Every activation names the loss's cause in reasonText. The first
    /// activation reads the price (`revivalCoin`), which the coin
    /// path then charges for the life of the popup, and wires the buttons:
    /// gold: SpendCoin(price, Revival), then "BUTTON_CONTINUE_COIN" whether or
    ///   not the coins sufficed;
    /// ads: with isNoAds Revival() at once; else "BUTTON_CONTINUE_ADS" at the
    ///   request, and Revival() on the grant;
    /// close: the lose popup (PlayScreen::ShowLose), this popup deactivated
    ///   (no Hide()), then "BUTTON_CONTINUE_CLOSE".
    void OnEnable() override;
    /// The second chance: GameManager::Revival() (the queue sorted, the loss
    /// cleared), the first locked ads slot opened, Hide(), and the queue,
    /// which stood still at the loss, tested again.
    void Revival();

    int price() const { return price_; }

  private:
    void PayWithGold();
    void PayWithAds();
    void Decline();
    int price_ = 0;
    bool wired_ = false;
    const char* paidBy_ = nullptr;  // how the Revival under way was paid, for the records
};
