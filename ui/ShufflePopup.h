#pragma once
// The shuffle booster's offer: the free cars' colours dealt again, for
// `shuffleCoin` coins or a rewarded video. The coin path hides first, so the
// cars change colour in view.
#include "ui/BoosterPopup.h"

class ShufflePopup : public BoosterPopup {
  protected:
    int Price() const override;
    void Action() override;
    const char* EventName() const override { return "SHUFFLE"; }
    bool HideBeforeCoinAction() const override { return true; }
};
