#include "ui/PopupCheckInternet.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/App.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"

void PopupCheckInternet::Start() {
    if (checkInternetPopup) checkInternetPopup->SetActive(false);
    StartRoutine(CheckInterNet());
}

// One routine checks for the whole run: a loop rather than a fresh routine
// per check, which is the same watch without a new frame every 2 s.
engine::Routine PopupCheckInternet::CheckInterNet() {
    for (;;) {
        co_await engine::WaitRealtime(interval);
        if (!engine::Engine::Current().reachability().IsOnline()) {
            engine::log::Warn("Error. Check internet connection!");
            if (checkInternetPopup) checkInternetPopup->SetActive(true);
        }
    }
}

void PopupCheckInternet::QuitGame() {
    engine::Engine::Current().app().Quit();
}

bool PopupCheckInternet::popupShown() const {
    return checkInternetPopup && checkInternetPopup->activeInHierarchy();
}
