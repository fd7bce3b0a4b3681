/*
 * Takes price and effect from GameManager; without one the price is 0 and Action() does nothing.
 */
#include "ui/ShufflePopup.h"

#include "game/GameManager.h"

int ShufflePopup::Price() const {
    return GameManager::Instance ? GameManager::Instance->coinConfig.shuffleCoin : 0;
}

void ShufflePopup::Action() {
    if (GameManager::Instance) GameManager::Instance->Shuffle();
}
