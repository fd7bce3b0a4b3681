/*
 * Offers to carry on after a loss, for coins, for a video, or free when NoAds() holds. The three
 * pay paths note their kind in paidBy_ and meet in Revival, which records the payment, clears the
 * loss and sets the queue going again. Declining leads to the lose popup instead.
 */
#include "ui/ContinuePopup.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "parking/PassengerManager.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"
#include "services/Analytics.h"
#include "services/PlayRecords.h"
#include "services/StringData.h"
#include "ui/PlayScreen.h"
#include "ui/RewardedOffer.h"

void ContinuePopup::OnEnable() {
    // Stands before the wired_ check because the cause can differ from one loss to the next.
    if (reasonText && PlayScreen::Instance) reasonText->text = PlayScreen::Instance->lossReason;
    if (wired_) return;
    wired_ = true;
    price_ = GameManager::Instance ? GameManager::Instance->coinConfig.revivalCoin : 0;
    if (coinText) coinText->text = std::to_string(price_);
    if (goldButton) goldButton->AddListener([this] { PayWithGold(); });
    if (adsButton) adsButton->AddListener([this] { PayWithAds(); });
    if (closeButton) closeButton->AddListener([this] { Decline(); });
}

void ContinuePopup::Revival() {
    // Only a jam still on is continued: a grant that comes late changes nothing here.
    if (GameManager::Instance && GameManager::Instance->isLose) {
        // A null paidBy_ means Revival was not reached through a pay path: the jam is recorded as
        // "granted" and no offer is recorded.
        const char* by = paidBy_ ? paidBy_ : "granted";
        if (paidBy_) PlayRecords::Offer("CONTINUE", paidBy_);
        GameManager::Instance->RecordJam("continued", by);
    }
    // Cleared whether or not anything was recorded, so a later Revival cannot inherit this
    // payment.
    paidBy_ = nullptr;
    if (GameManager::Instance) GameManager::Instance->Revival();
    if (SlotManager::Instance)
        if (Slot* slot = SlotManager::Instance->FirstAdsSlot()) slot->OpenParking();
    Hide();
    // Comes last, so that the queue is tested with the loss cleared and the new slot already open.
    if (PassengerManager::Instance) PassengerManager::Instance->ResumeAfterContinue();
}

void ContinuePopup::PayWithGold() {
    if (GameManager::Instance)
        GameManager::Instance->SpendCoin(price_, [this] {
            paidBy_ = "coins";
            Revival();
        });
    Analytics::LogEvent(StringData::BUTTON_CONTINUE_COIN);
}

void ContinuePopup::PayWithAds() {
    if (RewardedOffer::NoAds()) {
        paidBy_ = "free";
        Revival();
        return;
    }
    Analytics::LogEvent(StringData::BUTTON_CONTINUE_ADS);
    RewardedOffer::Show(
        [this] {
            paidBy_ = "video";
            Revival();
        },
        RewardedOffer::OfferName(StringData::BUTTON_CONTINUE_ADS));
}

void ContinuePopup::Decline() {
    PlayRecords::Offer("CONTINUE", "closed");
    if (PlayScreen::Instance) PlayScreen::Instance->ShowLose();
    gameObject()->SetActive(false);
    Analytics::LogEvent(StringData::BUTTON_CONTINUE_CLOSE);
}
