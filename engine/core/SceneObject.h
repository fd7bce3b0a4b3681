#pragma once
// A scene object: a name, an active flag, a layer, a transform and the
// components that give it behaviour. Objects are owned by their Scene and keep
// stable addresses for the scene's life; pointers to them never dangle.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class SceneObject {
  public:
    SceneObject(Scene* scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    /// Marks the object and its subtree to be drawn again over the screen's
    /// dim (a UI Image with `dim` set): what a dimmed screen points at stays
    /// bright. Read by the renderer only; the mark has no effect without a dim.
    bool aboveDim() const { return aboveDim_; }
    void SetAboveDim(bool on) { aboveDim_ = on; }
    /// This object or one of its parents is marked.
    bool aboveDimInHierarchy() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates. Components of every object whose
    /// active-in-hierarchy state changes get OnEnable / OnDisable (Awake
    /// first, on the first activation). Deactivation stops their routines.
    void SetActive(bool active);

    /// Adds a component. On an active object it wakes at once (Awake, OnEnable);
    /// on an inactive one it wakes on the first activation.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    /// The first T on this object or a descendant, depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = true) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : transform_.children())
            c->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Slash-separated path of names from the top-level object ("PlayScreen/sortButton").
    std::string Path() const;

    /// The pool template this object was built from, or "" if it was not pooled.
    const std::string& poolTemplate() const { return poolTemplate_; }

  private:
    friend class Transform;
    friend class Scene;
    friend class ObjectPool;

    void Attach(std::unique_ptr<Component> c);
    void RefreshActive();
    void DestroyComponents();

    Scene* scene_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string poolTemplate_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool inPool_ = false;
    bool aboveDim_ = false;
    bool held_ = false;  // built while its scene holds activation
    bool heldInitial_ = false;
};

}  // namespace engine
