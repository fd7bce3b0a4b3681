/*
 * Owns the scene's objects and drives their components: a component queued by QueueStart gets
 * Start from RunStarts, and only then Update and FixedUpdate, in order of registration. Between
 * BeginHeldActivation and ActivateHeld new objects stay inactive, so a whole group can be built
 * before any of it wakes.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {
    objects_.reserve(1024);
    components_.reserve(4096);
}

Scene::~Scene() {
    tearingDown_ = true;
    // Components go first, while every object still exists.
    for (auto& o : objects_) o->DestroyComponents();
    // No unlinking first: Transform has no destructor, so freeing objects in
    // any order walks no freed parent or child.
    objects_.clear();
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent, bool active) {
    objects_.push_back(std::make_unique<SceneObject>(this, std::move(name)));
    SceneObject* o = objects_.back().get();
    o->activeSelf_ = active;
    if (holding_) {
        o->held_ = true;
        o->heldInitial_ = active;
        o->activeInHierarchy_ = false;
        held_.push_back(o);
        // Only active roots are recorded; a child gets no activation entry of its own here.
        if (active && !parent) heldActivations_.push_back({o, true});
    } else {
        o->activeInHierarchy_ = active && (!parent || parent->gameObject()->activeInHierarchy());
    }
    if (parent) o->transform().SetParent(parent, false);
    return o;
}

void Scene::BeginHeldActivation() {
    holding_ = true;
}

void Scene::EndHeldActivation() {
    // Objects already held stay held until ActivateHeld.
    holding_ = false;
}

void Scene::ActivateHeld() {
    holding_ = false;
    std::vector<SceneObject*> objects;
    // The lists are moved out because activation may create objects or begin another hold. Every
    // object gets its initial state back before the first RefreshActive, and the last entry for an
    // object decides its state.
    objects.swap(held_);
    std::vector<HeldActivation> activations;
    activations.swap(heldActivations_);
    for (SceneObject* o : objects) {
        o->held_ = false;
        o->activeSelf_ = o->heldInitial_;
    }
    for (const HeldActivation& a : activations) {
        a.object->activeSelf_ = a.active;
        a.object->RefreshActive();
    }
}

SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->transform().parent() && o->name() == name) return o.get();
    return nullptr;
}

SceneObject* Scene::FindPath(std::string_view path) const {
    size_t slash = path.find('/');
    // "Garage/Door/Handle" looks up the root "Garage", then "Door/Handle" below it. Of several
    // roots with one name, only the first created is tried.
    SceneObject* root = Find(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

void Scene::RegisterComponent(Component* c) {
    components_.push_back(c);
}

void Scene::QueueStart(Component* c) {
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = 1;
        pendingStart_.push_back(c);
    }
}

void Scene::RunStarts() {
    // Starts may create objects that queue more starts: those run next frame.
    startBatch_.swap(pendingStart_);
    for (size_t i = 0; i < startBatch_.size(); ++i) {
        Component* c = startBatch_[i];
        c->startQueued_ = 0;
        if (c->started_) continue;
        // An inactive one is queued again when it is next enabled.
        if (!c->isActiveAndEnabled()) continue;
        // Set before the call, so a QueueStart made inside Start does nothing.
        c->started_ = true;
        c->Start();
    }
    startBatch_.clear();
}

void Scene::RunUpdates() {
    // The count is fixed and the list indexed because Update may register components, which can
    // move the list; new ones wait for the next pass.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->Update();
    }
}

void Scene::RunFixedUpdates() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
    }
}

}  // namespace engine
