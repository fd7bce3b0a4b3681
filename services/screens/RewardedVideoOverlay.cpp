/*
 * Puts a network's rewarded video on screen and hands the player's choices back to it. After Bind,
 * the network drives Show and Hide through its two callbacks, while the buttons only call the
 * network and toggle the question. Update turns the network's remaining time into the label. The
 * pause taken in Show is held until Hide.
 */
#include "services/screens/RewardedVideoOverlay.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GamePauses.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void RewardedVideoOverlay::Bind(engine::LocalAdNetwork* network) {
    network_ = network;
    // Both callbacks capture a bare this, so OnDestroy has to clear them before the overlay is
    // gone.
    network_->onPresent = [this] { Show(); };
    network_->onDismiss = [this] { Hide(); };
    // The countdown stands still while the question is up: it cannot run
    // out behind a question that warns the reward will be lost.
    closeButton->AddListener([this] {
        if (network_->secondsLeft() > 0) {
            confirm->SetActive(true);
            network_->HoldCountdown(true);
        } else {
            network_->Close();
        }
    });
    closeVideoButton->AddListener([this] {
        confirm->SetActive(false);
        network_->Close();
    });
    keepWatchingButton->AddListener([this] {
        confirm->SetActive(false);
        network_->HoldCountdown(false);
    });
    playButton->AddListener([this] { network_->Click(); });
}

void RewardedVideoOverlay::OnDestroy() {
    if (network_) {
        network_->onPresent = nullptr;
        network_->onDismiss = nullptr;
    }
}

bool RewardedVideoOverlay::shown() const {
    return gameObject()->activeSelf();
}

bool RewardedVideoOverlay::confirming() const {
    return confirm && confirm->activeSelf();
}

void RewardedVideoOverlay::Show() {
    // No running countdown rounds up to -1, so the Update below writes the text at once, even if
    // the last video ended on the same second.
    shownSecond_ = -1;
    gameObject()->SetActive(true);
    engine::Pauses().Hold(kPause);
    confirm->SetActive(false);
    Update();
    Animate();
}

void RewardedVideoOverlay::Hide() {
    engine::Tweens::Kill(leavingCar);
    confirm->SetActive(false);
    gameObject()->SetActive(false);
    engine::Pauses().Release(kPause);
}

void RewardedVideoOverlay::Update() {
    if (!network_) return;
    const float left = network_->secondsLeft();
    // Rounding up keeps 0.2 s left at 1, so "Reward earned!" appears only once nothing is left,
    // the same limit the close button tests.
    const int second = int(std::ceil(left));
    if (second == shownSecond_) return;  // the text changes once a second
    shownSecond_ = second;
    countdownText->text = second > 0 ? "Reward in " + std::to_string(second) : "Reward earned!";
}

void RewardedVideoOverlay::Animate() {
    // The house ad: the red car drives up and off the board, again and again.
    engine::RectTransform* car = leavingCar;
    // The loop has no end, so a repeated Show would otherwise stack a second tween on the car.
    engine::Tweens::Kill(car);
    engine::Tweens::Value(
        0, 1, 1.6f,
        [car](float t) {
            const float wait = 0.3f;
            // The car waits for 0.48 s of the 1.6, then speeds up: t = 0.65 gives u = 0.5 and y =
            // 10, t = 1 gives y = -410.
            const float u = t < wait ? 0 : (t - wait) / (1 - wait);
            car->anchoredPosition = engine::Vec2(0, 150 - 560 * u * u);
        },
        car, gameObject())
        .SetEase(engine::Ease::Linear)
        .Loops(-1, engine::LoopType::Restart)
        .Unscaled();
}
