#pragma once
// The sort booster's offer: the passenger queue reordered to suit the cars,
// for `sortCoin` coins or a rewarded video.
#include "ui/BoosterPopup.h"

class SortPopUp : public BoosterPopup {
  protected:
    int Price() const override;
    void Action() override;
    const char* EventName() const override { return "SORT"; }
};
