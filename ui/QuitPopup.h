#pragma once
// "Quit the game?": asked by the back key when no popup with a way out is
// open. It may open over another popup, so it gives the game clock back as
// that popup left it.
#include "engine/ui/Button.h"
#include "ui/PopupBase.h"

class QuitPopup : public PopupBase {
  public:
    // Built by BuildQuitPopup (ui/QuitPopupUi), never written after.
    engine::Button* quitButton = nullptr;
    engine::Button* closeButton = nullptr;

    /// Wires the buttons (at the first showing, after the builder set them).
    void Awake() override;
    void Show() override;
    void Hide() override;

  private:
    float timeScaleBefore_ = 1;
};
