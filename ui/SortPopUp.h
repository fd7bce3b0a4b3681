#pragma once
// The sort booster's offer: the passenger queue reordered to suit the cars,
// for `sortCoin` coins or a rewarded video.
#include "services/StringData.h"
#include "ui/BoosterPopup.h"

class SortPopUp : public BoosterPopup {
  protected:
    int Price() const override;
    void Action() override;
    Events EventNames() const override {
        return {StringData::BUTTON_SORT_CLOSE, StringData::BUTTON_SORT_COIN,
                StringData::BUTTON_SORT_ADS};
    }
};
