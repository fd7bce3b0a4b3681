#pragma once
// An oriented box that rays can hit. `center` and `size` are in the object's
// local space; the object's world transform (position, rotation and scale of
// it and its parents) places the box in the world.
//
// The collider is in its engine's PhysicsWorld while it is enabled on an
// active object (it joins in OnEnable and leaves in OnDisable). Triggers are
// hit by rays like any other box: `isTrigger` only tells game code what the
// box is for.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
struct RaycastHit;

class BoxCollider : public Component {
  public:
    BoxCollider() = default;
    ~BoxCollider() override;

    Vec3 center{0};
    Vec3 size{1};
    bool isTrigger = false;

    /// Tests this box alone (whether or not it is active). `direction` must be
    /// a unit vector. A ray that starts inside the box does not hit it; one
    /// that starts on its surface and points in hits it at distance 0.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit) const;

    /// World-space centre of the box.
    Vec3 worldCenter() const;
    bool registered() const { return world_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    void Leave();

    PhysicsWorld* world_ = nullptr;
    int index_ = -1;  // slot in world_->colliders_
};

}  // namespace engine
