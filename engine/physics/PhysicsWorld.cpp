/*
 * Keeps the list of registered box colliders and answers ray queries by testing each one in turn.
 * A collider stores its world and its slot in the list, and Add and Remove keep both in step with
 * it, so removal needs no search. Both queries normalise the direction, filter with Takes and
 * leave the geometry to the collider's own Raycast. The free functions in Physics forward to the
 * current engine's world.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"

namespace engine {

namespace {

bool Normalise(Vec3& direction) {
    float len = glm::length(direction);
    // Written as a negated comparison so a NaN length fails too; infinite lengths are refused
    // separately. On failure the vector is left unchanged.
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    direction /= len;
    return true;
}

// Checked per query as well as by registration: during a deactivation
// cascade an object is already inactive while its OnDisable hooks still run.
bool Takes(const BoxCollider* c, LayerMask mask) {
    const SceneObject* o = c->gameObject();
    return c->enabled() && o->activeInHierarchy() && (mask & Layers::Mask(o->layer())) != 0;
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
    colliders_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive the world must not reach back into it.
    for (BoxCollider* c : colliders_) {
        c->world_ = nullptr;
        c->index_ = -1;
    }
}

void PhysicsWorld::Add(BoxCollider* c) {
    assert(!c->world_ && "BoxCollider added twice: call Remove before adding it again");
    c->world_ = this;
    c->index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
}

void PhysicsWorld::Remove(BoxCollider* c) {
    if (c->world_ != this) return;
    const size_t i = static_cast<size_t>(c->index_);
    assert(i < colliders_.size() && colliders_[i] == c &&
           "BoxCollider slot out of sync with the world");
    // The last collider moves into the freed slot: removing A from [A, B, C] leaves [C, B] with C
    // at index 0. If c is itself last it is written over itself, so its own index must be reset
    // after this.
    BoxCollider* last = colliders_.back();
    colliders_[i] = last;
    last->index_ = static_cast<int>(i);
    colliders_.pop_back();
    c->world_ = nullptr;
    c->index_ = -1;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                           RaycastHit* hit) const {
    // The negated test rejects a NaN limit as well as a negative one, while 0 and infinity pass.
    if (!Normalise(direction) || !(maxDistance >= 0)) return false;
    // The first hit is accepted even at exactly maxDistance. After that only a strictly nearer one
    // replaces it, so a tie keeps the collider that comes earlier in the list.
    bool found = false;
    RaycastHit best;
    best.distance = maxDistance;
    RaycastHit candidate;
    for (const BoxCollider* c : colliders_) {
        if (!Takes(c, mask)) continue;
        // Shrinking the limit to the best so far skips farther boxes early.
        if (c->Raycast(origin, direction, best.distance, &candidate) &&
            (!found || candidate.distance < best.distance)) {
            best = candidate;
            found = true;
        }
    }
    if (found && hit) *hit = best;
    return found;
}

int PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                             std::vector<RaycastHit>& out) const {
    out.clear();
    if (!Normalise(direction) || !(maxDistance >= 0)) return 0;
    RaycastHit h;
    for (const BoxCollider* c : colliders_) {
        if (Takes(c, mask) && c->Raycast(origin, direction, maxDistance, &h)) out.push_back(h);
    }
    // Insertion sort: stable, allocation-free, and hit lists are short.
    for (size_t i = 1; i < out.size(); ++i) {
        RaycastHit v = out[i];
        size_t j = i;
        // Equal distances do not shift, which keeps them in list order. With 3, 5, 2 the 2 moves
        // both others right and lands first.
        for (; j > 0 && out[j - 1].distance > v.distance; --j) out[j] = out[j - 1];
        out[j] = v;
    }
    return static_cast<int>(out.size());
}

namespace Physics {

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit* hit) {
    return Engine::Current().physics().Raycast(origin, direction, maxDistance, mask, hit);
}

int RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
               std::vector<RaycastHit>& out) {
    return Engine::Current().physics().RaycastAll(origin, direction, maxDistance, mask, out);
}

}  // namespace Physics

}  // namespace engine
