#pragma once
// A modal popup: while it shows it holds a pause of the game clock under its
// object's name (engine::GamePauses), and hiding it releases that pause only.
#include "engine/core/Component.h"

class PopupBase : public engine::Component {
  public:
    /// Activates the popup, plays popupShow and holds the popup's pause (the clock stops).
    virtual void Show();
    /// Releases the popup's own pause (the clock runs unless something else holds one)
    /// and deactivates the popup. Hiding a popup that holds no pause leaves the clock alone.
    virtual void Hide();
    /// Hides the popup when it shows (the win and lose moments close the offers).
    void HideIfShown();
};
