/*
 * Binds the popup's two buttons: one ends the application, the other hides the popup.
 */
#include "ui/QuitPopup.h"

#include "engine/core/Engine.h"
#include "engine/platform/App.h"

void QuitPopup::Awake() {
    if (quitButton) quitButton->AddListener([] { engine::Engine::Current().app().Quit(); });
    if (closeButton) closeButton->AddListener([this] { Hide(); });
}
