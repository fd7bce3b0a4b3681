/*
 * Price and effect both come from GameManager; with none, the price is 0 and nothing opens.
 */
#include "ui/VipSlotPopup.h"

#include "game/GameManager.h"

int VipSlotPopup::Price() const {
    return GameManager::Instance ? GameManager::Instance->coinConfig.vipSlotCoin : 0;
}

void VipSlotPopup::Action() {
    if (GameManager::Instance) GameManager::Instance->VipSlot();
}
