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
    // Staying is the big, bright answer; leaving is the small grey one under it.
    popup->closeButton = uikit::Button("closeButton", card, {0.5f, 1}, {0, -250}, {560, 140},
                                       kGreen, "KEEP PLAYING", 52);
    popup->quitButton =
        uikit::Button("quitButton", card, {0.5f, 1}, {0, -90}, {400, 100}, kGrey, "QUIT", 40);
    return popup;
}
