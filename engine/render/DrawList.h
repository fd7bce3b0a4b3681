#pragma once
// What one camera pass draws, gathered on the CPU from the scene: instances
// grouped per mesh and put in the order that lets the depth test skip hidden
// pixels (opaque near to far, ground top layer first), transparent items
// sorted back to front, contact-shadow blobs, particle sprites and label
// glyphs. Vectors are reused frame to frame.
#include <vector>

#include "engine/core/Math.h"

namespace engine::render {

/// Per-instance data of a mesh draw (matches the lit shader's instance attributes).
struct MeshInstance {
    Mat4 model{1};
    Vec4 color0{1};            // materials[0]: rgb, alpha
    Vec4 color1{0, 0, 0, -1};  // materials[1]; alpha < 0 = none
    Vec4 params{0};            // x unlit, y/z texture offset
};
static_assert(sizeof(MeshInstance) == 112, "instance layout is shared with the shader");

/// A soft rounded-rectangle shadow on the ground under a caster.
struct BlobInstance {
    Vec4 center{0};  // xyz, darkness 0..1
    Vec4 axes{0};    // x axis direction on XZ (x, z), half size x, half size z
};

/// A camera-facing particle sprite.
struct SpriteInstance {
    Vec4 position{0};  // xyz, size (world units, full width)
    Vec4 color{1};
    Vec4 params{0};  // x shape (SpriteShape), y rotation (radians), z aspect (width / height)
};

enum SpriteShape : int {
    kSpriteDisc = 0,
    kSpriteRect = 1,
    kSpriteRing = 2,
    kSpriteStar = 3,
    kSpritePuff = 4
};

/// One glyph of distance-field text: origin + right * x + up * y for x, y in rect.
struct GlyphInstance {
    Vec4 origin{0};
    Vec4 right{1, 0, 0, 0};
    Vec4 up{0, 1, 0, 0};
    Vec4 rect{0};
    Vec4 uv{0};
    Vec4 color{1};
    Vec4 outline{0};  // rgb, width in distance-field units (0 = none)
};

struct TransparentItem {
    int mesh = 0;
    float depth = 0;  // along the camera's forward
    MeshInstance instance;
};

struct DrawList {
    /// Flat pieces that receive contact shadows (roads, pads, belts, ground), per mesh id.
    std::vector<std::vector<MeshInstance>> ground;
    /// Everything else opaque, per mesh id.
    std::vector<std::vector<MeshInstance>> solid;
    /// Mesh ids of the non-empty ground and solid lists in draw order; each
    /// list's instances are in that order too (ties keep the scene's order).
    std::vector<int> groundOrder, solidOrder;
    /// Sorted far to near by Collect.
    std::vector<TransparentItem> transparent;
    std::vector<BlobInstance> blobs;
    std::vector<SpriteInstance> sprites;
    std::vector<GlyphInstance> glyphs;
    /// Meshes of objects marked above the dim, per mesh id: drawn in their
    /// place like any other, and once more over a UI dim.
    std::vector<std::vector<MeshInstance>> aboveDim;

    /// Empties every list, keeping capacity; sizes the per-mesh lists.
    void Clear(int meshCount) {
        ground.resize(size_t(meshCount));
        solid.resize(size_t(meshCount));
        aboveDim.resize(size_t(meshCount));
        for (auto& v : ground) v.clear();
        for (auto& v : solid) v.clear();
        for (auto& v : aboveDim) v.clear();
        groundOrder.clear();
        solidOrder.clear();
        transparent.clear();
        blobs.clear();
        sprites.clear();
        glyphs.clear();
    }
};

}  // namespace engine::render
