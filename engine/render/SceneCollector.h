#pragma once
// Walks a scene and fills a DrawList: reads MeshRenderer, TextLabel and
// ParticleEffect components of active objects, never changes them. No GL, so
// batching, sorting and shadow decisions are testable headless.
#include <unordered_set>

#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/TextLayout.h"

namespace engine {
class Scene;
class SceneObject;
class MeshRenderer;
class TextLabel;
class ParticleEffect;
}  // namespace engine

namespace engine::render {

struct CollectSettings {
    /// Darkness of a contact shadow under an object standing on the ground.
    float shadowStrength = 0.34f;
    /// Height above which an object's contact shadow has faded out.
    float shadowFadeHeight = 1.4f;
    /// Extra reach of a shadow beyond the object's footprint (world units).
    float shadowMargin = 0.07f;
    /// How far a shadow slides away from the light, per unit of object height.
    float shadowSlide = 0.22f;
    /// Direction towards the key light (the renderer fills it in).
    Vec3 toLight{0, 1, 0};
    /// Label outline colour and width (distance-field units, 0..0.5).
    Vec4 labelOutline{0.1f, 0.1f, 0.16f, 0.18f};
    /// Cull objects by layer (bit per layer).
    std::uint32_t layerMask = 0xFFFFFFFFu;
};

class SceneCollector {
  public:
    /// Fills `out` for one camera at game time `time`. `font` may be null (no labels).
    void Collect(const Scene& scene, const CameraView& camera, double time, MeshLibrary& meshes,
                 const FontAtlas* font, const CollectSettings& settings, DrawList& out);

  private:
    void AddMesh(const SceneObject& o, const MeshRenderer& r, MeshLibrary& meshes, DrawList& out);
    void AddLabel(const SceneObject& o, const TextLabel& l, const FontAtlas& font, DrawList& out);
    void AddParticles(const SceneObject& o, const ParticleEffect& p, double time, DrawList& out);
    /// Puts each opaque list near to far (ground: top layer first, then near to
    /// far) and the lists in the order of their first instance.
    void OrderOpaque(std::vector<std::vector<MeshInstance>>& lists, bool ground,
                     std::vector<int>& order);

    struct SortKey {
        float first, second;
        int index;
        bool operator<(const SortKey& o) const {
            if (first != o.first) return first < o.first;
            if (second != o.second) return second < o.second;
            return index < o.index;
        }
    };
    std::vector<SortKey> keys_;
    std::vector<MeshInstance> scratch_;

    const CameraView* camera_ = nullptr;
    const CollectSettings* settings_ = nullptr;
    std::vector<GlyphQuad> quads_;
};

}  // namespace engine::render
