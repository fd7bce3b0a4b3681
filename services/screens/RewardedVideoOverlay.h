#pragma once
// The local network's rewarded video on screen: a full-screen house
// advertisement for the game (a car driving off a little board), a countdown
// of the video's length in real time, and a close cross. Closing once the
// countdown has run out earns the reward; closing before it first asks "Close
// the video and lose the reward?". While it shows it holds the game clock's
// "RewardedVideo" pause (the game stands still behind a video, whoever asked
// for it); everything on it animates on unscaled time.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Text;
class RectTransform;
class LocalAdNetwork;
class SceneObject;
}  // namespace engine

class RewardedVideoOverlay : public engine::Component {
  public:
    static constexpr const char* kConfirmText = "Close the video and lose the reward?";
    static constexpr const char* kPause = "RewardedVideo";

    // Built by BuildRewardedVideoOverlay, never written after.
    engine::Text* countdownText = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* playButton = nullptr;  // the advertisement's own call to action
    engine::SceneObject* confirm = nullptr;
    engine::Button* closeVideoButton = nullptr;
    engine::Button* keepWatchingButton = nullptr;
    engine::RectTransform* leavingCar = nullptr;

    /// Presents `network`'s videos and wires the buttons to it.
    void Bind(engine::LocalAdNetwork* network);
    void Update() override;
    void OnDestroy() override;

    /// The network presents a video (Bind wires both): the countdown from its length, the
    /// confirmation closed. Hide also stops the advertisement's animation.
    void Show();
    void Hide();
    bool shown() const;
    bool confirming() const;

  private:
    void Animate();
    engine::LocalAdNetwork* network_ = nullptr;
    int shownSecond_ = -1;
};

/// Builds the overlay under `canvas` (inactive until a video shows).
RewardedVideoOverlay* BuildRewardedVideoOverlay(engine::Transform* canvas);
