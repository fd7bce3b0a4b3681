/*
 * Converts between parent-relative and world placement and keeps parent and child links in step.
 * Only local values are stored: world getters recurse up the parents at each call, and world
 * setters convert through the parent as it is at that moment. SetParent depends on this, reading
 * world values before it changes the links and writing them back after.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

// Scale applies first, then rotation, then translation. With scale 2, a quarter turn about z and
// position (5, 0, 0), the local point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and then (5, 2, 0).
Mat4 Transform::localToWorldMatrix() const {
    Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(Mat4(1), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * m : m;
}

Vec3 Transform::position() const {
    return parent_ ? Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1)) : localPosition_;
}

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(world, 1)) : world;
}

// Takes the parent's turn out: about one shared axis, world 120 degrees under a parent at 90 gives
// local 30.
void Transform::SetRotation(Quat world) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::LookAt(Vec3 target) {
    Vec3 d = target - position();
    // A target at our own position gives no direction, so the rotation is kept.
    if (glm::length(d) > 1e-6f) SetRotation(LookRotation(d));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    // The walks up the parents end only at a null parent; a cycle would keep them going forever.
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        // A world scale of 3 under a parent scale of 2 becomes 1.5 locally. A zero parent axis
        // cannot be divided out and gives 0.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                           ps.z != 0 ? ws.z / ps.z : 0);
    }
    owner_->RefreshActive();  // a new parent may activate or deactivate the subtree
}

// Takes one name per pass, and the first child with that name wins without backtracking. An empty
// path returns this transform, and "model/" finds the same one as "model".
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->owner_->name() == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as its own child here, so a test against a subtree's root includes the root.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

}  // namespace engine
