/*
 * Builds the quit popup from the shared popup template, attaches its component and hands it both
 * buttons, which QuitPopup::Awake binds later.
 */
#include "ui/QuitPopupUi.h"

#include "engine/core/SceneObject.h"
#include "ui/QuitPopup.h"
#include "ui/kit/UiKit.h"

using namespace uikit;

QuitPopup* BuildQuitPopup(engine::Transform* canvas) {
    engine::Transform* card = nullptr;
    engine::SceneObject* root =
        uikit::Popup("QuitPopup", canvas, "Quit the game?", "Your progress is saved.", &card);
    auto* popup = root->AddComponent<QuitPopup>();
    // Anchored to the card's bottom edge, so the negative offsets lift both buttons up from it.
    popup->quitButton =
        uikit::Button("quitButton", card, {0.5f, 1}, {0, -250}, {500, 140}, kOrange, "QUIT");
    popup->closeButton = uikit::Button("closeButton", card, {0.5f, 1}, {0, -90}, {440, 100}, kGrey,
                                       "KEEP PLAYING", 40);
    return popup;
}
