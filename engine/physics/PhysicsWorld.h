#pragma once
// Ray queries against the box colliders of one engine. No simulation: the
// game moves cars itself and asks what lies ahead of them.
//
// Rules shared by every query:
//   - only colliders that are enabled on objects active in the hierarchy count;
//   - the object's layer must be in `mask`;
//   - a ray that STARTS INSIDE a box does not hit that box, so an object can
//     cast rays from its own corners without seeing itself. A ray starting
//     on a box's surface and pointing into it hits at distance 0;
//   - hits farther than `maxDistance` are ignored; `direction` need not be
//     normalised, but must not be zero (a zero direction hits nothing);
//   - triggers are hit like solid boxes.
#include <cstddef>
#include <limits>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace engine {

class BoxCollider;
class SceneObject;

struct RaycastHit {
    Vec3 point{0};
    float distance = 0;
    Vec3 normal{0};  // world normal of the face the ray entered through
    BoxCollider* collider = nullptr;
    SceneObject* object = nullptr;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The nearest hit. `hit` may be null when only the answer matters.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                 RaycastHit* hit) const;
    /// Every hit, nearest first. Clears `out` first and reuses its storage.
    /// Returns the number of hits.
    int RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                   std::vector<RaycastHit>& out) const;

    /// Colliders currently taking part, in no particular order.
    const std::vector<BoxCollider*>& colliders() const { return colliders_; }

    // Used by BoxCollider.
    void Add(BoxCollider* c);
    void Remove(BoxCollider* c);

  private:
    std::vector<BoxCollider*> colliders_;
};

/// Queries on the current engine's physics world.
namespace Physics {
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
             LayerMask mask = Layers::All, RaycastHit* hit = nullptr);
int RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
               std::vector<RaycastHit>& out);
}  // namespace Physics

}  // namespace engine
