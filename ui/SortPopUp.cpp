/*
 * Reads the sort price from GameManager and runs the sort there; without one, 0 and no effect.
 */
#include "ui/SortPopUp.h"

#include "game/GameManager.h"

int SortPopUp::Price() const {
    return GameManager::Instance ? GameManager::Instance->coinConfig.sortCoin : 0;
}

void SortPopUp::Action() {
    if (GameManager::Instance) GameManager::Instance->Sort();
}
