#pragma once
// While the VIP booster waits for a car the screen is dimmed (blurTop) and
// only the cars it may lift stay bright: this component, on the dim, marks
// them to be drawn above it every frame (a car that starts to shuffle or is
// revealed from a mystery cover changes its mark at once) and takes every
// mark back when the dim hides: the booster used, or the level rebuilt.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

class Car;
class Level;

class VipOverlay : public engine::Component {
  public:
    /// The board whose cars are marked; authored (the controller's levelManager).
    Level* level = nullptr;
    /// The line that says what to do, kept over `lineAt` (a world point) wherever
    /// the camera frames the board; authored, may be null.
    engine::RectTransform* line = nullptr;
    engine::Vec3 lineAt{0};

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    /// The booster may take the car now: on the board, tappable, not claimed.
    static bool CanBeLifted(const Car& car);
    /// The cars marked now.
    const std::vector<Car*>& marked() const { return marked_; }

  private:
    void ClearMarks();

    std::vector<Car*> marked_;
};
