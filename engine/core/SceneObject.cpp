/*
 * Drives the wake, enable, disable and destroy hooks of an object's components as its active state
 * changes. SetActive and re-parenting both lead to RefreshActive, which compares the cached
 * activeInHierarchy_ with what the parent's state now implies and walks down the subtree where it
 * differs. Component flags are set before the matching hook runs, so a hook that re-enters this
 * code does not trigger itself again. While held_ is set, requests go to the scene's list instead.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/TweenSystem.h"

namespace engine {

SceneObject::SceneObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {}

SceneObject::~SceneObject() = default;

// The component is bound, stored and registered before any hook runs, so its Awake can already
// reach this object and find itself through GetComponent.
void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    scene_->RegisterComponent(raw);
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake may have switched the object off, or off and on again; in the second case
        // RefreshActive has already called OnEnable.
        if (raw->enabled_ && activeInHierarchy_ && !raw->enabledCalled_) {
            raw->enabledCalled_ = true;
            raw->OnEnable();
        }
        scene_->QueueStart(raw);
    }
}

void SceneObject::SetActive(bool active) {
    if (held_) {
        // Recorded for the scene's ActivateHeld, even when it changes nothing
        // now: the replay starts from the object's state when it was built.
        activeSelf_ = active;
        scene_->heldActivations_.push_back({this, active});
        return;
    }
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void SceneObject::RefreshActive() {
    if (held_) return;  // woken by the scene's ActivateHeld
    Transform* p = transform_.parent();
    bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    // Ends the walk early: a child with activeSelf_ false stays inactive when its parent wakes, so
    // its whole subtree is left alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        // Index loops: a hook may add components or children.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (!activeInHierarchy_) return;  // a hook deactivated us again
            if (c->enabled_ && !c->enabledCalled_) {
                c->enabledCalled_ = true;
                c->OnEnable();
                scene_->QueueStart(c);
            }
        }
        for (size_t i = 0; i < transform_.children().size(); ++i)
            transform_.children()[i]->gameObject()->RefreshActive();
    } else {
        // The reverse of waking: children get OnDisable before this object's own components do.
        for (size_t i = 0; i < transform_.children().size(); ++i)
            transform_.children()[i]->gameObject()->RefreshActive();
        RoutineScheduler& routines = Engine::Current().routines();
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            // Comes after OnDisable, so routines that hook starts are stopped too.
            routines.StopAll(c);
        }
    }
}

void SceneObject::DestroyComponents() {
    RoutineScheduler& routines = Engine::Current().routines();
    for (auto& c : components_) {
        routines.StopAll(c.get());
        // OnDestroy is paired with Awake: a component that never woke gets neither.
        if (c->awoken_) c->OnDestroy();
    }
}

bool SceneObject::aboveDimInHierarchy() const {
    if (aboveDim_) return true;
    for (const Transform* p = transform_.parent(); p; p = p->parent())
        if (p->gameObject()->aboveDim_) return true;
    return false;
}

// Siblings may share a name, so a path need not be unique.
std::string SceneObject::Path() const {
    std::string path = name_;
    for (Transform* p = transform_.parent(); p; p = p->parent())
        path = p->gameObject()->name() + "/" + path;
    return path;
}

}  // namespace engine
