#pragma once
// A modal popup: showing it stops the game clock, hiding it restarts it.
#include "engine/core/Component.h"

class PopupBase : public engine::Component {
  public:
    /// Activates the popup, plays popupShow and stops the game clock (timeScale 0).
    virtual void Show();
    /// Restarts the game clock at timeScale 1 and deactivates the popup.
    virtual void Hide();
};
