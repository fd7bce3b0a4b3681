#include "engine/render/SceneCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MeshRenderer.h"
#include "engine/core/ParticleEffect.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Particles.h"

namespace engine::render {

void SceneCollector::Collect(const Scene& scene, const CameraView& camera, double time,
                             MeshLibrary& meshes, const FontAtlas* font,
                             const CollectSettings& settings, DrawList& out) {
    camera_ = &camera;
    settings_ = &settings;
    out.Clear(meshes.count());
    for (const auto& holder : scene.objects()) {
        const SceneObject& o = *holder;
        if (!o.activeInHierarchy()) continue;
        if (o.layer() >= 0 && o.layer() < 32 && !(settings.layerMask & (1u << o.layer()))) continue;
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            switch (c->drawKind()) {
                case Component::DrawKind::Mesh:
                    AddMesh(o, static_cast<const MeshRenderer&>(*c), meshes, out);
                    break;
                case Component::DrawKind::Label:
                    if (font) AddLabel(o, static_cast<const TextLabel&>(*c), *font, out);
                    break;
                case Component::DrawKind::Particles:
                    AddParticles(o, static_cast<const ParticleEffect&>(*c), time, out);
                    break;
                case Component::DrawKind::None:
                    break;
            }
        }
    }
    std::sort(out.transparent.begin(), out.transparent.end(),
              [](const TransparentItem& a, const TransparentItem& b) { return a.depth > b.depth; });
    OrderOpaque(out.solid, false, out.solidOrder);
    OrderOpaque(out.ground, true, out.groundOrder);
}

// Near to far lets the depth test drop the pixels a nearer object already
// covers before they are shaded; for the stacked ground (grass, board, roads,
// markings) the higher layer first does the same. Sorting keys with the
// scene's index as the last key keeps ties as they were and allocates only
// until the scratch lists have grown to the largest list.
void SceneCollector::OrderOpaque(std::vector<std::vector<MeshInstance>>& lists, bool ground,
                                 std::vector<int>& order) {
    const Vec3 eye = camera_->position, forward = camera_->forward();
    auto key = [&](const MeshInstance& m, int index) {
        const Vec3 at(m.model[3]);
        const float depth = glm::dot(at - eye, forward);
        return ground ? SortKey{-at.y, depth, index} : SortKey{depth, 0, index};
    };
    keys_.clear();
    for (size_t id = 0; id < lists.size(); ++id) {
        std::vector<MeshInstance>& list = lists[id];
        if (list.empty()) continue;
        if (list.size() > 1) {
            const size_t first = keys_.size();
            for (size_t i = 0; i < list.size(); ++i) keys_.push_back(key(list[i], int(i)));
            std::sort(keys_.begin() + std::ptrdiff_t(first), keys_.end());
            scratch_.clear();
            for (size_t i = first; i < keys_.size(); ++i)
                scratch_.push_back(list[size_t(keys_[i].index)]);
            std::copy(scratch_.begin(), scratch_.end(), list.begin());
            keys_.resize(first);
        }
        SortKey k = key(list[0], int(id));
        k.index = int(id);
        keys_.push_back(k);
    }
    std::sort(keys_.begin(), keys_.end());
    for (const SortKey& k : keys_) order.push_back(k.index);
}

void SceneCollector::AddMesh(const SceneObject& o, const MeshRenderer& r, MeshLibrary& meshes,
                             DrawList& out) {
    if (!r.visible || r.materials.empty()) return;
    const Material& m0 = r.materials[0];
    if (m0.alpha <= 0.002f) return;
    // The mesh id is cached on the component and resolved again only when the library's revision
    // differs.
    if (r.meshLookup.revision != meshes.revision())
        r.meshLookup = {meshes.revision(), meshes.Resolve(r.mesh())};
    const int id = r.meshLookup.id;
    const MeshData& mesh = meshes.mesh(id);

    MeshInstance inst;
    inst.model = o.transform().localToWorldMatrix();
    inst.color0 = Vec4(m0.color, std::min(m0.alpha, 1.0f));
    if (r.materials.size() > 1) inst.color1 = Vec4(r.materials[1].color, 1);
    inst.params =
        Vec4((m0.unlit || mesh.unlit) ? 1.0f : 0.0f, r.textureOffset.x, r.textureOffset.y, 0);

    // World box of the mesh bounds: decides ground vs standing and sizes the shadow.
    Vec3 lo(1e30f), hi(-1e30f);
    // The bits of k pick the corner: k = 5 takes max x, min y, max z. All eight are needed because
    // rotation can make any of them the extreme.
    for (int k = 0; k < 8; ++k) {
        Vec3 corner((k & 1) ? mesh.bounds.max.x : mesh.bounds.min.x,
                    (k & 2) ? mesh.bounds.max.y : mesh.bounds.min.y,
                    (k & 4) ? mesh.bounds.max.z : mesh.bounds.min.z);
        Vec3 w = Vec3(inst.model * Vec4(corner, 1));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    // A 10 x 0.2 x 10 slab counts as ground (0.2 is under 0.35 and under 2.5); a 0.2 x 0.1 x 0.2
    // chip does not, as 0.1 exceeds 0.05.
    const Vec3 size = hi - lo;
    // A thin wide slab (a scaled cube as the board floor) takes shadows like the flat meshes.
    const bool ground = mesh.flat || (size.y <= 0.35f && size.y < 0.25f * std::min(size.x, size.z));

    // An extra copy: the instance still goes into its normal bucket below, transparent or not.
    if (o.aboveDimInHierarchy()) out.aboveDim[size_t(id)].push_back(inst);

    const bool transparent = m0.alpha < 0.999f;
    if (transparent) {
        Vec3 center = (lo + hi) * 0.5f;
        // Depth is measured along the view direction, not as straight-line distance.
        out.transparent.push_back(
            {id, glm::dot(center - camera_->position, camera_->forward()), inst});
    } else if (ground) {
        out.ground[size_t(id)].push_back(inst);
    } else {
        out.solid[size_t(id)].push_back(inst);
    }

    if (!r.castShadow || ground || mesh.unlit) return;
    // Height is taken above y = 0. Squaring the fade means an object at half of shadowFadeHeight
    // keeps a quarter of the strength; a see-through one is weakened further by its alpha.
    const float height = std::max(lo.y, 0.0f);
    float fade = std::clamp(1 - height / settings_->shadowFadeHeight, 0.0f, 1.0f);
    float darkness = settings_->shadowStrength * fade * fade * inst.color0.w;
    if (darkness < 0.01f) return;
    // Footprint: the mesh's local x and z extents along the object's own axes on the ground.
    const Vec3 ax = Vec3(inst.model[0]), az = Vec3(inst.model[2]);
    Vec2 dirX(ax.x, ax.z), dirZ(az.x, az.z);
    float lenX = glm::length(dirX), lenZ = glm::length(dirZ);
    if (lenX < 1e-5f && lenZ < 1e-5f) return;
    // When local x points straight up it has no ground direction, so z turned by a quarter stands
    // in: z along (0, 1) gives d = (1, 0).
    Vec2 d = lenX >= 1e-5f ? dirX / lenX : Vec2(dirZ.y, -dirZ.x) / lenZ;
    const Vec3 localSize = mesh.bounds.size();
    // Tipped objects (a wheel's axle, a standing coin) project their other axes too.
    float halfX = 0.5f * std::max(localSize.x * lenX, 0.02f);
    float halfZ = 0.5f * std::max(localSize.z * lenZ, 0.02f);
    const Vec3 ay = Vec3(inst.model[1]);
    Vec2 yOnGround(ay.x, ay.z);
    // Upright objects add nothing here. One of height 2 and unit scale, lying along d, adds 1 to
    // halfX.
    halfX += 0.5f * localSize.y * std::abs(glm::dot(yOnGround, d));
    halfZ += 0.5f * localSize.y * std::abs(glm::dot(yOnGround, Vec2(-d.y, d.x)));
    halfX += settings_->shadowMargin;
    halfZ += settings_->shadowMargin;
    Vec3 c = Vec3(inst.model * Vec4(mesh.bounds.center(), 1));
    // Slide away from the light as a taller object's shadow would.
    const Vec3& L = settings_->toLight;
    // The bound keeps a low light from dividing by almost zero and throwing the blob far away.
    if (L.y > 0.2f) {
        float slide = settings_->shadowSlide * std::min(size.y, 1.5f) / L.y;
        c.x -= L.x * slide;
        c.z -= L.z * slide;
    }
    // The blob sits just above the object's own lowest point, not at y = 0; the small lift avoids
    // depth fighting with a surface there.
    out.blobs.push_back({Vec4(c.x, lo.y + 0.004f, c.z, darkness), Vec4(d.x, d.y, halfX, halfZ)});
}

void SceneCollector::AddLabel(const SceneObject& o, const TextLabel& l, const FontAtlas& font,
                              DrawList& out) {
    if (l.text.empty() || l.size <= 0) return;
    const FontMetrics& m = font.metrics(kFontBold);
    TextStyle style;
    style.font = kFontBold;
    // Makes l.size the height of capitals: with a capHeight of 0.7, size 1.4 gives a style size of
    // 2.
    style.size = l.size / std::max(m.capHeight, 0.1f);
    quads_.clear();
    LayoutText(font, l.text, style, quads_);
    const Transform& t = o.transform();
    Vec3 right, up;
    if (l.billboard) {
        right = camera_->right();
        up = camera_->up();
    } else {
        // Only rotation is used, so the object's scale does not affect the label.
        Quat q = t.rotation();
        right = q * kRight;
        up = q * kUp;
    }
    const Vec4 origin(t.position(), 0);
    for (const GlyphQuad& g : quads_)
        out.glyphs.push_back({origin, Vec4(right, 0), Vec4(up, 0), g.rect, g.uv, Vec4(l.color, 1),
                              settings_->labelOutline});
}

void SceneCollector::AddParticles(const SceneObject& o, const ParticleEffect& p, double time,
                                  DrawList& out) {
    if (!p.isPlaying()) return;
    const Transform& t = o.transform();
    ParticleEmitter e;
    e.style = p.style;
    e.position = t.position();
    e.rotation = t.rotation();
    e.scale = std::abs(t.lossyScale().x);
    // Subtract in double before narrowing, so a long-running clock does not cost precision.
    e.elapsed = float(time - p.startTime());
    // Deterministic per object and per play: replays and screenshots repeat exactly,
    // and the same effect gives a new pattern each time it plays.
    std::uint32_t h = 2166136261u;
    for (char ch : o.name()) h = (h ^ std::uint8_t(ch)) * 16777619u;
    h ^= std::uint32_t(std::lround(p.startTime() * 1000.0)) * 2654435761u;
    // The play count separates plays that start in the same millisecond; unsigned overflow simply
    // wraps.
    e.seed = h + std::uint32_t(p.playCount()) * 40503u;
    EmitParticles(e, *camera_, out.sprites);
}

}  // namespace engine::render
