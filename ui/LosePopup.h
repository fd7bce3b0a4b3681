#pragma once
// The end of a lost level: one button that lays the level out again. Opened
// by plain activation (PlayScreen::ShowLose): the game clock keeps running.
#include "ui/PopupBase.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class LosePopup : public PopupBase {
  public:
    // Built by the popup builders (ui/PopupUi), never written after.
    engine::Button* replayButton = nullptr;
    engine::Text* reasonText = nullptr;  // why the level was lost (PlayScreen::lossReason)

    /// Names the loss's cause in reasonText at every activation; wires the
    /// replay button on the first: Hide(),
    /// GameManager::Replay(), then "BUTTON_LOSE_REPLAY".
    void OnEnable() override;

  private:
    bool wired_ = false;
};
