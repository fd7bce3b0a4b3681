#pragma once
// A modal popup that may open over another modal popup (the symbols' legend
// over the settings, an intro card replayed from them): it stops the game
// clock like any, and on hiding gives the clock back as it found it, so the
// popup under it keeps its clock stopped.
#include "ui/PopupBase.h"

class StackedPopup : public PopupBase {
  public:
    void Show() override;
    void Hide() override;

  private:
    float timeScaleBefore_ = 1;
};
