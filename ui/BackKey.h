#pragma once
// The back key (Escape on the desktop). It closes the topmost open popup
// through that popup's own close button, as a click on it would; when no
// popup is open, or the topmost one has no close button (it waits for an
// answer, like the win popup), it asks "Quit the game?".
//
// A popup is what blocks the whole screen: the topmost drawn graphic that
// takes pointer presses and covers the canvas (every popup's backdrop). Its
// close path is an active, interactable button named "closeButton" inside
// it, so popups need no registration to take part. A question whose safe
// answer is not a close (the video's "lose the reward?") marks that button
// with BackKeyAnswer instead.
#include "engine/core/Component.h"

namespace engine {
class SceneObject;
class UISystem;
}  // namespace engine
class QuitPopup;

/// Marks the button the back key presses in a popup that has no "closeButton".
class BackKeyAnswer : public engine::Component {};

class BackKey : public engine::Component {
  public:
    /// Set in Awake, cleared in OnDestroy.
    static BackKey* Instance;
    /// Set by the scene builder; without it the back key with no popup open does nothing.
    QuitPopup* quitPopup = nullptr;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    /// One press of the back key.
    void Press();
    /// The root of the topmost open popup, or null.
    static engine::SceneObject* TopmostPopup(engine::UISystem& ui);
};
