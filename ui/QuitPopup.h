#pragma once
// "Quit the game?": asked by the back key when no popup with a way out is
// open. It may open over another popup or under a video or the consent form;
// it holds a pause of its own, so closing it never restarts a clock that
// something else still stops.
#include "engine/ui/Button.h"
#include "ui/PopupBase.h"

class QuitPopup : public PopupBase {
  public:
    // Built by BuildQuitPopup (ui/QuitPopupUi), never written after.
    engine::Button* quitButton = nullptr;
    engine::Button* closeButton = nullptr;

    /// Wires the buttons (at the first showing, after the builder set them).
    void Awake() override;
};
