#pragma once
// The first level's guided tutorial: a pointing hand shows which car to tap,
// and only that car takes taps. Each accepted tap moves the hand on to the
// next car; after the fourth the hand goes. The passenger queue starts it
// once the first level's queue has formed; every accepted car tap advances it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
class BoxCollider;
}  // namespace engine

class Car;

class TutManager : public engine::Component {
  public:
    /// Set in Awake, cleared in OnDestroy; null in tests that build no tutorial.
    static TutManager* Instance;

    // ---- Set by BuildTutManager (ui/tutorial/TutorialHand) from the layout, never written after. ----
    /// Where the level builder places the cars.
    engine::Transform* level = nullptr;
    engine::Transform* hand = nullptr;
    engine::Vec3 pos1{0}, pos2{0}, pos3{0}, pos4{0};  // the hand, world position per stage

    // ---- One run of the tutorial: StartTut resets them. ----
    /// 1 to 4 guide the first to fourth car; 5 is the end.
    int currentStage = 1;
    std::vector<Car*> cars;                       // the board's cars, in building order
    std::vector<engine::BoxCollider*> colliders;  // theirs, disabled until their stage
    /// The tutorial is over for this player (a saved level above 1, or tutorialOff; read in
    /// Awake); taps no longer advance it.
    bool _isDoneTuttor = true;
    /// A switch for tests and tools that play levels in any order: the
    /// tutorial counts as done, as it does with a saved level above 1.
    bool tutorialOff = false;

    void Awake() override;
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    /// Shows the hand and leaves only the guided car tappable. A replay of the
    /// first level starts it again from stage 1 with the new cars (the old
    /// stage would leave the earlier cars untappable). Nothing once done.
    void StartTut();
    /// Shows the current stage: the next car takes taps and the hand points
    /// at it; at 5 the hand goes.
    void StageTut();
    /// The next stage, before the tapped car acts; nothing once done or at 5.
    void UpStage();

    /// The hand shows and the tutorial guides taps.
    bool isGuiding() const;
};
