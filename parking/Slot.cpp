#include "parking/Slot.h"

#include "game/GameManager.h"
#include "parking/SlotManager.h"
#include "services/Analytics.h"
#include "services/StringData.h"
#include "ui/PlayScreen.h"

void Slot::OnPointerClick(const engine::PointerEvent&) {
    // Only a locked ads slot reacts; the others are plain parking places.
    if (!openByAds || hasOpen) return;
    if (GameManager::Instance && GameManager::Instance->IsPointerOverUIObject()) return;
    Analytics::LogEvent(StringData::BUTTON_PARKING_OPEN);
    if (PlayScreen::Instance) PlayScreen::Instance->ShowParking([this] { OpenParking(); });
}

void Slot::OpenParking() {
    // A second grant for the same slot would list it twice and count a free
    // place that does not exist.
    if (hasOpen) return;
    if (GameManager::Instance)
        GameManager::Instance->replayRecorder.Refuse("an extra slot was opened");
    if (adsSprite) adsSprite->SetActive(false);
    if (SlotManager::Instance) SlotManager::Instance->AddRewardSlot(slotIndex, this);
    hasOpen = true;
}

void Slot::Replay() {
    if (adsSprite) adsSprite->SetActive(true);
    hasOpen = false;
}
