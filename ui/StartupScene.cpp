/*
 * Assembles two separate object trees by code: the loading screen and the connection popup. Both
 * follow one order: the root is created inactive, components and children are added, the
 * component's fields are filled, and only then is the root activated. Each root carries its own
 * canvas, so neither depends on the other.
 */
#include "ui/StartupScene.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Loading.h"
#include "ui/PopupCheckInternet.h"
#include "ui/kit/UiKit.h"

using engine::SceneObject;

namespace {

const engine::Vec3 kNight{0.09f, 0.11f, 0.16f};
const engine::Vec3 kGold{1.0f, 0.79f, 0.24f};

// A full-canvas image (a background or a blocker).
engine::Image* Cover(engine::Transform* parent, const char* name, engine::Vec3 color,
                     float alpha = 1) {
    // The last two arguments are a corner radius of 0 and the opacity; below 1 the picture under
    // the cover shows through.
    engine::Image* img = uikit::Image(name, parent, {0, 0}, {0, 0}, {1080, 1920}, color, 0, alpha);
    // Stretching ties the image to its parent, so it still covers a canvas that is not 1080 by
    // 1920.
    img->gameObject()->GetComponent<engine::RectTransform>()->SetStretched();
    return img;
}

}  // namespace

SceneObject* BuildStartupScene(engine::Scene& scene, engine::SceneLoad* load,
                               const std::string& version) {
    // Inactive until the end, so that Loading does not start before its load and its bar image are
    // set.
    SceneObject* root = scene.CreateObject("Startup", nullptr, false);
    root->AddComponent<engine::Camera>();
    root->AddComponent<engine::Canvas>();
    engine::Transform* c = &root->transform();
    Cover(c, "background", kNight);
    uikit::Text("name", c, {0.5f, 0.5f}, {0, -260}, {900, 200}, "CARPARK", 150, kGold);
    uikit::Text("tagline", c, {0.5f, 0.5f}, {0, -110}, {900, 80}, "clear the jam, fill the cars",
                46, {0.85f, 0.88f, 0.95f}, false);
    engine::Image* track =
        uikit::Image("loadingBar", c, {0.5f, 0.5f}, {0, 160}, {640, 44}, {0.17f, 0.2f, 0.28f}, 22);
    track->raycastTarget = false;
    // A child of the track with the same size and corner radius, so at full amount it covers the
    // track exactly.
    engine::Image* fill = uikit::Image("loadingImage", &track->gameObject()->transform(),
                                       {0.5f, 0.5f}, {0, 0}, {640, 44}, kGold, 22);
    // The bar grows by revealing more of the image from zero, not by resizing it, so its rounded
    // ends keep their shape.
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->SetFillAmount(0);
    fill->raycastTarget = false;
    uikit::Text("loadingText", c, {0.5f, 0.5f}, {0, 240}, {640, 60}, "LOADING...", 40,
                {0.7f, 0.74f, 0.84f});
    uikit::Text("verisonText", c, {0.5f, 1}, {0, -80}, {600, 60}, "v" + version, 42,
                {0.55f, 0.6f, 0.7f}, false);
    auto* loading = root->AddComponent<Loading>();
    loading->asyncOperation = load;
    loading->loadingImage = fill;
    // Must stay after the two assignments above.
    root->SetActive(true);
    return root;
}

PopupCheckInternet* BuildConnectivityWatch(engine::Scene& scene) {
    SceneObject* root = scene.CreateObject("PopupCheckInternet", nullptr, false);
    // The high sort order puts this canvas over those with a lower one, whichever scene they
    // belong to.
    root->AddComponent<engine::Canvas>()->sortOrder = 100;
    auto* watch = root->AddComponent<PopupCheckInternet>();
    engine::Transform* c = &root->transform();
    // The popup blocks every tap under it: the board and every other popup.
    engine::Image* blocker = Cover(c, "checkInternetPopup", {0.05f, 0.07f, 0.12f}, 0.8f);
    // The component gets the blocker, not the card: the card is its child, so switching this one
    // object shows or hides dim, card and button together.
    watch->checkInternetPopup = blocker->gameObject();
    engine::Transform* b = &blocker->gameObject()->transform();
    engine::Image* card = uikit::Image("card", b, {0.5f, 0.5f}, {0, 0}, {820, 620}, {1, 1, 1}, 60);
    engine::Transform* k = &card->gameObject()->transform();
    uikit::Text("title", k, {0.5f, 0}, {0, 120}, {760, 110}, "NO CONNECTION", 72, uikit::kInk);
    uikit::Text("body", k, {0.5f, 0}, {0, 270}, {760, 160},
                "Check your internet connection and start the game again.", 44,
                {0.35f, 0.38f, 0.48f}, false)
        ->wrap = true;
    // Measured from the card's bottom edge, while title and body are measured from its top.
    engine::Button* quit = uikit::Button("quitButton", k, {0.5f, 1}, {0, -110}, {460, 140},
                                         {0.93f, 0.3f, 0.35f}, "QUIT");
    // The raw pointer is captured because button and component belong to the same object tree.
    quit->AddListener([watch] { watch->QuitGame(); });
    root->SetActive(true);
    return watch;
}
