#pragma once
// The hint booster's offer: the car that leads to a win, for `hintCoin` coins
// or a rewarded video. It opens on a search (game/HintBooster) started from
// the board as it stands; until the answer is in, and when the answer is that
// nothing wins from here, the pay buttons are hidden, so nothing is charged.
// Closing it unbought drops the search.
#include "services/StringData.h"
#include "ui/BoosterPopup.h"

class HintPopup : public BoosterPopup {
  public:
    // Built by BuildHintPopup (ui/PopupUi), never written after.
    engine::Text* bodyText = nullptr;

    void Update() override;
    void Hide() override;

  protected:
    int Price() const override;
    void Action() override;
    Events EventNames() const override {
        return {StringData::BUTTON_HINT_CLOSE, StringData::BUTTON_HINT_COIN,
                StringData::BUTTON_HINT_ADS};
    }
};
