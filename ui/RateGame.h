#pragma once
// The rating popup (the play screen's popupRate), offered after a won level
// on PlayScreen::ShowRate's rhythm. Five stars lead to the store page; fewer
// only close it. Not a PopupBase: it leaves the clock alone.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}

class RateGame : public engine::Component {
  public:
    // Built by the popup builders (ui/PopupUi), never written after.
    /// The lit stars, in order; five are expected.
    std::vector<engine::SceneObject*> starts;
    /// Shown for one to four stars.
    engine::SceneObject* buttonOK = nullptr;
    /// Shown for five stars; leads to the store.
    engine::SceneObject* buttonRate = nullptr;

    /// Each showing starts unrated: every star and both buttons hidden.
    void OnEnable() override;
    /// Lights stars 0..index; index below 4 shows OK, 4 or more shows rate.
    void Rate(int index);
    /// Stores 1 under "rateGame" (never offered again), opens
    /// "market://details?id=" + the application identifier, hides.
    void ButtonRate();
    /// Hides; nothing stored, so it comes back at its next turn.
    void ButtonOk();
    /// Sets the play screen's isClose (not offered again this run), hides.
    void ButtonClose();

    /// Stars lit now (for the driver's state).
    int litStars() const;
};
