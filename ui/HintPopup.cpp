/*
 * Ties the shared booster offer to the hint search. Update follows HintBooster's state, switching
 * the pay buttons and copying its message, and Hide cancels a search left unbought.
 */
#include "ui/HintPopup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/HintBooster.h"

int HintPopup::Price() const {
    return GameManager::Instance ? GameManager::Instance->coinConfig.hintCoin : 0;
}

void HintPopup::Action() {
    if (HintBooster::Instance) HintBooster::Instance->Show();
}

void HintPopup::Update() {
    const HintBooster* h = HintBooster::Instance;
    const bool canBuy = h && h->HasCar();
    for (engine::Button* b : {cointButton, adsButton})
        if (b && b->gameObject()->activeSelf() != canBuy) b->gameObject()->SetActive(canBuy);
    if (bodyText && h && bodyText->text != h->message) bodyText->text = h->message;
}

void HintPopup::Hide() {
    HintBooster* h = HintBooster::Instance;
    // Paying runs Action before Hide, so a hint already Showing is kept; any other phase is
    // cancelled.
    if (h && h->phase != HintBooster::Phase::Showing) h->Cancel();
    BoosterPopup::Hide();
}
