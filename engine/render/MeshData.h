#pragma once
// CPU side of a mesh: vertices with a colour and a paint code, indices and
// bounds. Building meshes needs no GL, so the mesh library is testable headless.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::render {

/// Which colour a vertex shows. Fixed details (tyres, glass, lights) keep their
/// own colour; painted parts take the renderer's material colour.
enum class Paint : std::uint8_t {
    Fixed = 0,  // the vertex colour
    Slot0 = 1,  // vertex colour x materials[0]
    Slot1 = 2,  // materials[1] when the renderer has one, else the vertex colour
    Belt = 3,   // scrolling stripes (textureOffset) over the vertex colour x materials[0]
};

struct Vertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    /// xyz = colour; w = Paint code.
    Vec4 color{1, 1, 1, 1};
};

struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

struct MeshData {
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    Bounds bounds;
    /// Lies on the ground (road, pads, belt): drawn before contact shadows and never casts one.
    bool flat = false;
    /// Drawn without lighting whatever the material says (emoji faces).
    bool unlit = false;

    int triangleCount() const { return int(indices.size() / 3); }
    void ComputeBounds();
};

}  // namespace engine::render
