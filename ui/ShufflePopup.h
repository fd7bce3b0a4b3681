#pragma once
// The shuffle booster's offer: the free cars' colours dealt again, for
// `shuffleCoin` coins or a rewarded video. The coin path hides first, so the
// cars change colour in view.
#include "services/StringData.h"
#include "ui/BoosterPopup.h"

class ShufflePopup : public BoosterPopup {
  protected:
    int Price() const override;
    void Action() override;
    Events EventNames() const override {
        return {StringData::BUTTON_SHUFFLE_CLOSE, StringData::BUTTON_SHUFFLE_COIN,
                StringData::BUTTON_SHUFFLE_ADS};
    }
    bool HideBeforeCoinAction() const override { return true; }
};
