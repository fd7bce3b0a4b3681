/*
 * Keeps a builder and a free list for each template name, while the scene creates the objects and
 * the pool holds plain pointers to them. Spawn takes the object most recently put on the list, or
 * builds one when the list is empty; Despawn puts it back, finding the list through the template
 * name stored in the object. The inPool_ flag stops an object from being listed twice.
 */
#include "engine/core/ObjectPool.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "engine/platform/Log.h"

namespace engine {

void ObjectPool::Register(std::string name, TemplateBuilder builder) {
    // Registering a known name swaps the builder but keeps the free list and count, so objects
    // from the old builder are still handed out.
    Entry& e = templates_[name];
    e.builder = std::move(builder);
}

ObjectPool::Entry* ObjectPool::Find(std::string_view name) {
    auto it = templates_.find(std::string(name));
    return it == templates_.end() ? nullptr : &it->second;
}

const ObjectPool::Entry* ObjectPool::Find(std::string_view name) const {
    auto it = templates_.find(std::string(name));
    return it == templates_.end() ? nullptr : &it->second;
}

bool ObjectPool::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

SceneObject* ObjectPool::Spawn(std::string_view name, Vec3 position, Quat rotation,
                               Transform* parent) {
    Entry* e = Find(name);
    if (!e) {
        log::Error(log::Format("pool: no template named '%.*s'", int(name.size()), name.data()));
        return nullptr;
    }
    SceneObject* o;
    if (!e->free.empty()) {
        o = e->free.back();
        e->free.pop_back();
    } else {
        o = scene_->CreateObject(std::string(name), nullptr, false);
        o->poolTemplate_ = std::string(name);
        e->builder(*o);
        ++e->built;
        // Room for every object of the template: a despawn in play never allocates.
        e->free.reserve(e->built);
    }
    o->inPool_ = false;
    // The parent comes first because the position and rotation are in world space, and activation
    // last so that callbacks see the object in place.
    o->transform().SetParent(parent, false);
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
    o->SetActive(true);
    return o;
}

void ObjectPool::Despawn(SceneObject* o) {
    if (!o || o->inPool_) return;
    Engine::Current().tweens().KillTree(o);
    o->SetActive(false);
    if (o->poolTemplate_.empty()) {
        log::Warn("pool: despawned an object that was not spawned from the pool: " + o->name());
        return;
    }
    if (Entry* e = Find(o->poolTemplate_)) {
        o->transform().SetParent(nullptr, false);
        o->inPool_ = true;
        e->free.push_back(o);
    }
}

bool ObjectPool::IsSpawned(const SceneObject* o) const {
    // Also true for an active object that never came from the pool; an inactive parent makes no
    // difference.
    return o && !o->inPool_ && o->activeSelf();
}

bool ObjectPool::IsInPool(const SceneObject* o) const {
    return o && o->inPool_;
}

std::size_t ObjectPool::FreeCount(std::string_view name) const {
    const Entry* e = Find(name);
    return e ? e->free.size() : 0;
}

std::size_t ObjectPool::BuiltCount(std::string_view name) const {
    const Entry* e = Find(name);
    return e ? e->built : 0;
}

namespace Pool {
SceneObject* Spawn(std::string_view name, Vec3 p, Quat r, Transform* parent) {
    return Engine::Current().pool().Spawn(name, p, r, parent);
}
void Despawn(SceneObject* o) {
    Engine::Current().pool().Despawn(o);
}
}  // namespace Pool

}  // namespace engine
