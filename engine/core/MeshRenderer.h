#pragma once
// What the renderer draws for a scene object: a named mesh from the mesh
// library with one or more materials. Game code sets materials; the renderer
// only reads this component, so headless runs keep the same state.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A material is a named colour (the colour tables name them).
struct Material {
    std::string name = "white";
    Vec3 color{1, 1, 1};
    float alpha = 1;
    /// Drawn without lighting (labels, effects, emoji).
    bool unlit = false;
    bool operator==(const Material& o) const {
        return name == o.name && color == o.color && alpha == o.alpha;
    }
};

class MeshRenderer : public Component {
  public:
    MeshRenderer() : Component(DrawKind::Mesh) {}
    MeshRenderer(std::string meshName, Material m)
        : Component(DrawKind::Mesh), mesh_(std::move(meshName)) {
        materials[0] = std::move(m);
    }

    /// Name in the renderer's mesh library (see engine/render/MeshLibrary).
    const std::string& mesh() const { return mesh_; }
    void SetMesh(std::string name) {
        mesh_ = std::move(name);
        meshLookup = {};
    }
    /// Index 0 is the main material; some meshes use more slots.
    std::vector<Material> materials{Material{}};
    bool visible = true;
    bool castShadow = true;
    /// Texture offset of scrolling surfaces (the belt).
    Vec2 textureOffset{0, 0};

    Material& material() { return materials[0]; }
    const Material& material() const { return materials[0]; }
    void SetMaterial(const Material& m) { materials[0] = m; }
    void SetMaterial(int index, const Material& m) {
        if (index >= int(materials.size())) materials.resize(size_t(index) + 1);
        materials[size_t(index)] = m;
    }

    /// The renderer's id for mesh(), valid while `revision` is its library's:
    /// the scene walk then skips a lookup by name per object and frame.
    struct MeshLookup {
        int revision = -1;
        int id = -1;
    };
    mutable MeshLookup meshLookup;

  private:
    std::string mesh_ = "cube";
};

/// A text label standing in the world (counters on garages and the queue).
class TextLabel : public Component {
  public:
    TextLabel() : Component(DrawKind::Label) {}
    std::string text;
    Vec3 color{1, 1, 1};
    /// Height of a capital letter in world units.
    float size = 0.5f;
    /// Turn to face the camera when drawn.
    bool billboard = true;
};

}  // namespace engine
