#pragma once
// "Restart this level?", opened from the play screen's replay button by
// plain activation: the game goes on behind it.
#include "ui/PopupBase.h"

namespace engine {
class Button;
}

class ReplayPopup : public PopupBase {
  public:
    // Built by the popup builders (ui/PopupUi), never written after.
    engine::Button* closeButton = nullptr;
    engine::Button* replayButton = nullptr;

    /// Wires on the first activation: close → Hide(), "BUTTON_REPLAY_CLOSE";
    /// replay → GameManager::Replay(), the popup deactivated (no Hide()),
    /// "BUTTON_REPLAY_REPLAY".
    void OnEnable() override;

  private:
    bool wired_ = false;
};
