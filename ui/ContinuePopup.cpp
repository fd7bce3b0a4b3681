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
#include "services/StringData.h"
#include "ui/PlayScreen.h"
#include "ui/RewardedOffer.h"

void ContinuePopup::OnEnable() {
    if (wired_) return;
    wired_ = true;
    price_ = GameManager::Instance ? GameManager::Instance->coinConfig.revivalCoin : 0;
    if (coinText) coinText->text = std::to_string(price_);
    if (goldButton) goldButton->AddListener([this] { PayWithGold(); });
    if (adsButton) adsButton->AddListener([this] { PayWithAds(); });
    if (closeButton) closeButton->AddListener([this] { Decline(); });
}

void ContinuePopup::Revival() {
    if (GameManager::Instance) GameManager::Instance->Revival();
    if (SlotManager::Instance)
        if (Slot* slot = SlotManager::Instance->FirstAdsSlot()) slot->OpenParking();
    Hide();
    if (PassengerManager::Instance) PassengerManager::Instance->ResumeAfterContinue();
}

void ContinuePopup::PayWithGold() {
    if (GameManager::Instance) GameManager::Instance->SpendCoin(price_, [this] { Revival(); });
    Analytics::LogEvent(StringData::BUTTON_CONTINUE_COIN);
}

void ContinuePopup::PayWithAds() {
    if (RewardedOffer::NoAds()) {
        Revival();
        return;
    }
    Analytics::LogEvent(StringData::BUTTON_CONTINUE_ADS);
    RewardedOffer::Show([this] { Revival(); },
                        RewardedOffer::OfferName(StringData::BUTTON_CONTINUE_ADS));
}

void ContinuePopup::Decline() {
    if (PlayScreen::Instance) PlayScreen::Instance->ShowLose();
    gameObject()->SetActive(false);
    Analytics::LogEvent(StringData::BUTTON_CONTINUE_CLOSE);
}
