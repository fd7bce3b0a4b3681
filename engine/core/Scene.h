#pragma once
// Owns every scene object of a scene (stable addresses for the scene's life)
// and runs their components' lifecycle hooks in creation order.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class Component;
class Transform;

class Scene {
  public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    /// Creates an object under `parent` (top level when null). It is active
    /// unless `active` is false; an inactive object's components wake on its
    /// first activation.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr, bool active = true);

    /// The first top-level object with that name, or null.
    SceneObject* Find(std::string_view name) const;
    /// An object by slash path from the top level ("PlayScreen/sortButton"), or null.
    SceneObject* FindPath(std::string_view path) const;

    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    // Lifecycle, driven by the engine.
    void RunStarts();
    void RunUpdates();
    void RunFixedUpdates();

    // Used by SceneObject.
    void RegisterComponent(Component* c);
    void QueueStart(Component* c);

  private:
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;  // creation order
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    bool tearingDown_ = false;
};

}  // namespace engine
