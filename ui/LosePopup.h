#pragma once
// The end of a lost level: one button that lays the level out again. Opened
// by plain activation (PlayScreen::ShowLose): the game clock keeps running.
#include "ui/PopupBase.h"

namespace engine {
class Button;
}

class LosePopup : public PopupBase {
  public:
    // Built by the popup builders (ui/PopupUi), never written after.
    engine::Button* replayButton = nullptr;

    /// Wires the replay button on the first activation: Hide(),
    /// GameManager::Replay(), then "BUTTON_LOSE_REPLAY".
    void OnEnable() override;

  private:
    bool wired_ = false;
};
