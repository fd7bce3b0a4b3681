#pragma once
// A modal popup: showing it stops the game clock, hiding it restarts it.
#include "engine/core/Component.h"

class PopupBase : public engine::Component {
  public:
    virtual void Show();
    virtual void Hide();
};
