/*
 * Saves the time scale around the base popup's own writes to it.
 */
#include "ui/QuitPopup.h"

#include "engine/core/Engine.h"
#include "engine/platform/App.h"

void QuitPopup::Awake() {
    if (quitButton) quitButton->AddListener([] { engine::Engine::Current().app().Quit(); });
    if (closeButton) closeButton->AddListener([this] { Hide(); });
}

void QuitPopup::Show() {
    // Read before the base call, which overwrites it with 0.
    timeScaleBefore_ = engine::Engine::Current().time().timeScale;
    PopupBase::Show();
}

void QuitPopup::Hide() {
    PopupBase::Hide();
    engine::Engine::Current().time().timeScale = timeScaleBefore_;
}
