#pragma once
// The object pool: named templates (builders that make an object hierarchy)
// and the objects made from them. Despawned objects are kept inactive and
// reused; nothing is destroyed during play.
//
// Lifecycle of a pooled object: built inactive by its builder -> Spawn places
// it and activates it (Awake the first time, OnEnable every time) -> Despawn
// kills its subtree's tweens, deactivates it (OnDisable, routines stopped) and
// keeps it for the next Spawn of the same template.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

/// Fills an inactive root object (already named after the template) with its
/// components and children.
using TemplateBuilder = std::function<void(SceneObject& root)>;

class ObjectPool {
  public:
    explicit ObjectPool(Scene* scene) : scene_(scene) {}

    void Register(std::string name, TemplateBuilder builder);
    bool Has(std::string_view name) const;

    /// Takes a free object of the template (or builds one), places it at the
    /// world position and rotation under `parent` and activates it. Null (with a
    /// log line) for an unknown template.
    SceneObject* Spawn(std::string_view name, Vec3 position, Quat rotation,
                       Transform* parent = nullptr);
    SceneObject* Spawn(std::string_view name) { return Spawn(name, Vec3(0), Identity(), nullptr); }

    /// Returns an object to its template's free list. Despawning an object that
    /// is already despawned is ignored; one not from the pool is deactivated.
    void Despawn(SceneObject* object);

    bool IsSpawned(const SceneObject* object) const;
    /// True while the object waits in its template's free list.
    bool IsInPool(const SceneObject* object) const;
    /// Objects of the template waiting for reuse.
    std::size_t FreeCount(std::string_view name) const;
    /// Objects ever built for the template.
    std::size_t BuiltCount(std::string_view name) const;

  private:
    struct Entry {
        TemplateBuilder builder;
        std::vector<SceneObject*> free;
        std::size_t built = 0;
    };
    Entry* Find(std::string_view name);
    const Entry* Find(std::string_view name) const;

    Scene* scene_;
    std::unordered_map<std::string, Entry> templates_;
};

/// The current engine's pool.
namespace Pool {
SceneObject* Spawn(std::string_view name, Vec3 position, Quat rotation,
                   Transform* parent = nullptr);
void Despawn(SceneObject* object);
}  // namespace Pool

}  // namespace engine
