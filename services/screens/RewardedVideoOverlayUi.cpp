// The rewarded video's screen, built with the play scene's UI kit.
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/screens/RewardedVideoOverlay.h"
#include "ui/kit/UiKit.h"

using engine::Vec2;
using engine::Vec3;

// Builds the whole tree first and attaches the overlay component last, when every widget it points
// to exists. The result still needs Bind before its buttons do anything. Anchors run from 0 at the
// top or left to 1 at the bottom or right, so a negative y offset from anchor 1 moves up from the
// bottom edge.
RewardedVideoOverlay* BuildRewardedVideoOverlay(engine::Transform* canvas) {
    engine::SceneObject* root = uikit::Node("RewardedVideo", canvas, {0, 0}, {0, 0}, {1080, 1920});
    root->GetComponent<engine::RectTransform>()->SetStretched();
    auto* backdrop = root->AddComponent<engine::Image>();  // takes every press under it
    backdrop->color = {0.09f, 0.11f, 0.2f};
    engine::Transform* r = &root->transform();

    uikit::Text("adLabel", r, {0, 0}, {110, 90}, {160, 60}, "AD", 40, {0.75f, 0.78f, 0.9f});
    auto* countdown =
        uikit::Text("countdownText", r, {0.5f, 0}, {0, 90}, {600, 80}, "", 46, {1, 1, 1});

    // The house ad: a little jammed board whose red car gets away.
    engine::Transform* board =
        &uikit::Image("board", r, {0.5f, 0.5f}, {0, -120}, {720, 900}, {0.78f, 0.8f, 0.84f}, 40)
             ->gameObject()
             ->transform();
    const Vec3 colors[] = {
        {0.25f, 0.55f, 0.95f}, {1.0f, 0.6f, 0.2f}, {0.3f, 0.75f, 0.4f}, {0.6f, 0.4f, 0.9f}};
    // Offsets from the board's centre, paired by index with colors, so both arrays need an entry
    // for each pass of the loop. Cars 150 wide at x = -220 and 220 leave a lane from -145 to 145,
    // and the red car fills only -75 to 75 of it.
    const Vec2 parked[] = {{-220, -250}, {220, -250}, {-220, 220}, {220, 220}};
    for (int i = 0; i < 4; ++i)
        uikit::Image("car", board, {0.5f, 0.5f}, parked[i], {150, 240}, colors[i], 30)
            ->raycastTarget = false;
    // The start at y = 150 is also where Animate begins its tween; change both together or the car
    // jumps when the video shows.
    engine::Image* hero = uikit::Image("leavingCar", board, {0.5f, 0.5f}, {0, 150}, {150, 240},
                                       {0.92f, 0.3f, 0.3f}, 30);
    hero->raycastTarget = false;
    // A child of the car, so it moves along when Animate shifts the parent.
    uikit::Image("windscreen", &hero->gameObject()->transform(), {0.5f, 0}, {0, 50}, {110, 50},
                 {0.85f, 0.92f, 1.0f}, 14)
        ->raycastTarget = false;

    uikit::Text("title", r, {0.5f, 1}, {0, -470}, {1000, 90}, "CAR PARK JAM", 80, {1, 1, 1});
    uikit::Text("tagline", r, {0.5f, 1}, {0, -390}, {1000, 60}, "Tap a car. Clear the jam.", 44,
                {0.85f, 0.88f, 1.0f}, false);
    engine::Button* play = uikit::Button("playButton", r, {0.5f, 1}, {0, -240}, {520, 140},
                                         uikit::kGreen, "PLAY NOW", 54);
    engine::Button* close = uikit::Button("closeButton", r, {1, 0}, {-90, 90}, {110, 110},
                                          {0.3f, 0.32f, 0.42f}, "X", 60);

    // Popup fills in card, the parent of the question and both answers, so it has to run before
    // them.
    engine::Transform* card = nullptr;
    engine::SceneObject* confirm = uikit::Popup("confirm", r, "LOSE THE REWARD?", "", &card);
    uikit::Text("question", card, {0.5f, 0}, {0, 260}, {780, 120},
                RewardedVideoOverlay::kConfirmText, 44, {0.35f, 0.38f, 0.48f}, false)
        ->wrap = true;
    engine::Button* closeVideo = uikit::Button("closeVideoButton", card, {0.5f, 1}, {0, -250},
                                               {560, 140}, uikit::kOrange, "CLOSE VIDEO");
    engine::Button* keep = uikit::Button("keepWatchingButton", card, {0.5f, 1}, {0, -90},
                                         {480, 100}, uikit::kGreen, "KEEP WATCHING", 40);

    auto* overlay = root->AddComponent<RewardedVideoOverlay>();
    overlay->countdownText = countdown;
    overlay->closeButton = close;
    overlay->playButton = play;
    overlay->confirm = confirm;
    overlay->closeVideoButton = closeVideo;
    overlay->keepWatchingButton = keep;
    // Animate moves this transform and also uses it as the key for killing the tween.
    overlay->leavingCar = hero->gameObject()->GetComponent<engine::RectTransform>();
    // Switched off only after everything is wired, so shown() is false until the first Show.
    root->SetActive(false);
    return overlay;
}
