#pragma once
// The connectivity watch: created once, it lives through every scene change.
// Every 2 s of real time (it runs on while a popup has stopped the game
// clock) it asks the platform whether a network can be reached; when none
// can, it logs "Error. Check internet connection!" and shows a blocking
// popup whose only way out is to quit. The popup is never hidden again, even
// when the network comes back.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
}

class PopupCheckInternet : public engine::Component {
  public:
    /// The blocking popup, built with the watch (ui/StartupScene); hidden until a check fails.
    engine::SceneObject* checkInternetPopup = nullptr;
    /// Seconds of real time between two checks.
    float interval = 2;

    /// Starts the one check loop of the run.
    void Start() override;
    /// Quits the application (the popup's button).
    void QuitGame();

    /// The blocking popup is up (it stays up for the rest of the run).
    bool popupShown() const;

  private:
    engine::Routine CheckInterNet();
};
