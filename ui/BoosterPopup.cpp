#include "ui/BoosterPopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "services/Analytics.h"

void BoosterPopup::OnEnable() {
    if (wired_) return;
    // Wired the first time the popup shows.
    wired_ = true;
    if (coinText) coinText->text = std::to_string(Price());
    if (closeButton) closeButton->AddListener([this] { Close(); });
    if (cointButton) cointButton->AddListener([this] { PayWithCoins(); });
}

void BoosterPopup::PayWithCoins() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    gm->SpendCoin(Price(), [this] {
        if (HideBeforeAction()) {
            Hide();
            Action();
        } else {
            Action();
            Hide();
        }
        Analytics::LogEvent(std::string("BUTTON_") + EventName() + "_COIN");
    });
}

void BoosterPopup::Close() {
    Hide();
    Analytics::LogEvent(std::string("BUTTON_") + EventName() + "_CLOSE");
}

int SortPopUp::Price() const {
    return GameManager::Instance ? GameManager::Instance->coinConfig.sortCoin : 0;
}
void SortPopUp::Action() {
    GameManager::Instance->Sort();
}

int ShufflePopup::Price() const {
    return GameManager::Instance ? GameManager::Instance->coinConfig.shuffleCoin : 0;
}
void ShufflePopup::Action() {
    GameManager::Instance->Shuffle();
}

int VipSlotPopup::Price() const {
    return GameManager::Instance ? GameManager::Instance->coinConfig.vipSlotCoin : 0;
}
void VipSlotPopup::Action() {
    GameManager::Instance->VipSlot();
}
