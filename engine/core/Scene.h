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

    /// Held activation, for a scene built while another one shows (a loading
    /// screen): between BeginHeldActivation and EndHeldActivation, objects
    /// created here wake nothing (no Awake, OnEnable or Start) and every
    /// activation among them is recorded instead of run. ActivateHeld later
    /// replays those activations in their order, as if the build ran then.
    void BeginHeldActivation();
    void EndHeldActivation();
    void ActivateHeld();
    bool holdsActivation() const { return holding_ || !held_.empty(); }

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

    friend class SceneObject;
    struct HeldActivation {
        SceneObject* object;
        bool active;
    };
    bool holding_ = false;
    std::vector<SceneObject*> held_;               // built while holding
    std::vector<HeldActivation> heldActivations_;  // in the order they were asked for
};

}  // namespace engine
