#pragma once
// An authored animation on its own object, played by the tween system each
// time the object becomes active: a turn about z or a uniform scale, from one
// value to another, with a delay, an ease and loops. The owner only pauses and
// plays it, or reads what it moved. Deactivating the object stops it; the
// next activation starts it again from `from`.
#include "engine/core/Component.h"
#include "engine/core/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/TweenSystem.h"

namespace engine {

class TweenAnimation : public Component {
  public:
    enum class Property : std::uint8_t {
        LocalTurnZ,  // degrees about the local z axis
        LocalScale,  // the same factor on x, y and z
        LocalMove,   // distance along `direction` from where the object first stood
    };

    Property property = Property::LocalScale;
    float from = 0;
    float to = 1;
    float duration = 1;
    /// Before the first cycle; the object holds `from` meanwhile.
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    /// LocalMove's direction, in the parent's space.
    Vec3 direction{0, 1, 0};

    void OnEnable() override { Restart(); }
    void OnDisable() override;

    /// Sets `from` at once and starts over.
    void Restart();
    /// Holds the animation where it is; Play goes on from there.
    void Pause();
    void Play();
    bool isPaused() const { return paused_; }
    /// The tween is alive (waiting, running or paused).
    bool isPlaying() const;

  private:
    void Apply(float value);
    bool paused_ = false;
    bool hasBase_ = false;
    Vec3 base_{0};
};

}  // namespace engine
