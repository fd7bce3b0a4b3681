/*
 * Runs a booster offer from price text to payment. OnEnable wires the buttons once, both pay paths
 * refuse once the level is won, and the derived class supplies the price, the action and the event
 * names. The action waits for the callback of SpendCoin or RewardedOffer, except when NoAds()
 * holds and it runs at once.
 */
#include "ui/BoosterPopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "parking/PassengerManager.h"
#include "services/Analytics.h"
#include "services/PlayRecords.h"
#include "ui/RewardedOffer.h"

void BoosterPopup::OnEnable() {
    // Activation can happen many times; without the flag each reopening would add another listener
    // and one tap would pay twice.
    if (wired_) return;
    wired_ = true;
    if (coinText) coinText->text = std::to_string(Price());
    if (!WiresOwnButtons()) return;
    if (closeButton) closeButton->AddListener([this] { CloseOffer(); });
    if (cointButton) cointButton->AddListener([this] { PayWithCoins(); });
    if (adsButton) adsButton->AddListener([this] { PayWithAds(); });
}

bool BoosterPopup::RefusedOnceWon() {
    if (!PassengerManager::Instance || !PassengerManager::Instance->won()) return false;
    Hide();
    return true;
}

void BoosterPopup::PayWithCoins() {
    GameManager* gm = GameManager::Instance;
    if (!gm || RefusedOnceWon()) return;
    gm->SpendCoin(Price(), [this] {
        if (HideBeforeCoinAction()) {
            Hide();
            Action();
        } else {
            Action();
            Hide();
        }
        PlayRecords::Offer(RewardedOffer::OfferName(EventNames().coin), "coins");
        Analytics::LogEvent(EventNames().coin);
    });
}

void BoosterPopup::PayWithAds() {
    if (RefusedOnceWon()) return;
    if (RewardedOffer::NoAds()) {
        Action();
        Hide();
        // The free path leaves a play record but no analytics event.
        PlayRecords::Offer(RewardedOffer::OfferName(EventNames().ads), "free");
        return;
    }
    RewardedOffer::Show(
        [this] {
            // The level may have been won while the video ran, so the check is repeated before the
            // action.
            if (RefusedOnceWon()) return;
            Action();
            Hide();
            PlayRecords::Offer(RewardedOffer::OfferName(EventNames().ads), "video");
            Analytics::LogEvent(EventNames().ads);
        },
        RewardedOffer::OfferName(EventNames().ads));
}

void BoosterPopup::CloseOffer() {
    Hide();
    PlayRecords::Offer(RewardedOffer::OfferName(EventNames().close), "closed");
    Analytics::LogEvent(EventNames().close);
}
