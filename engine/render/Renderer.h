#pragma once
// The OpenGL renderer. It draws what a scene holds (reads components, never
// changes them) into whatever framebuffer the context backend bound:
//
//   renderer->BeginFrame(w, h);                   // clears the whole target
//   RenderStats s = renderer->Render(scene, camera, gameTime);   // one camera
//   renderer->RenderUi(uiDrawList);               // screen-space, on top
//   renderer->EndFrame();                         // resolves the multisampled picture
//
// A live loop asks first whether anything changed:
//
//   if (renderer->CollectFrame(engine, w, h)) renderer->DrawCollected();
//
// Each mesh costs one instanced draw call per pass, whatever its instance
// count. Opaque meshes go near to far and the sky backdrop last at the far
// plane, so the depth test skips hidden pixels; no pass covers the whole
// viewport. Steady frames allocate nothing: every buffer is reused.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/render/CameraView.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/GlContext.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/SceneCollector.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/UiCollector.h"
#include "engine/render/UiDrawList.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace engine::render {

class RenderDevice;

struct Lighting {
    /// Direction towards the key light: high, from the back left, so contact
    /// shadows fall towards the viewer where they can be seen.
    Vec3 toLight = glm::normalize(Vec3(-0.35f, 0.9f, 0.3f));
    Vec3 lightColor{0.5f, 0.48f, 0.44f};
    /// A weak light from the camera side keeps faces turned to the viewer lively.
    Vec3 toFill = glm::normalize(Vec3(0.35f, 0.35f, -0.87f));
    Vec3 fillColor{0.16f, 0.17f, 0.2f};
    Vec3 skyColor{0.56f, 0.6f, 0.68f};
    Vec3 groundColor{0.36f, 0.34f, 0.36f};
    Vec4 rim{1.0f, 1.0f, 1.0f, 0.16f};  // rgb, strength
    float specular = 0.16f;
    Vec3 backgroundTop{0.55f, 0.78f, 0.96f};
    Vec3 backgroundBottom{0.82f, 0.92f, 0.99f};
};

struct RendererConfig {
    GlApi api = GlApi::Gl33Core;
    /// MSAA samples of the renderer's own target; -1 chooses by the GL: 4 on a
    /// hardware one, none on a software rasteriser, which pays for every sample
    /// (the page says which it has: a browser hides the GL's name). Where the
    /// bound framebuffer is already multisampled the renderer draws straight in.
    int samples = -1;
    /// Where DejaVuSans(-Bold).ttf live; empty searches $CARPARK_FONT_DIR and the system folders.
    std::string fontDirectory;
    /// With no kept atlas, bake its distance fields over the first frames
    /// instead of in Create: each frame first bakes the glyphs its UI texts
    /// show, then a few milliseconds of the rest (the page: its first frame
    /// waits only for its own text). Scene labels, or FinishFont, bake the rest at once.
    bool fontInSteps = false;
    Lighting lighting;
    CollectSettings collect;
    UiCollectSettings ui;
};

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int triangles = 0;
    int shadowBlobs = 0;
    int sprites = 0;
    int glyphs = 0;
    int uiItems = 0;
    /// CPU time spent in the call (GL work may still be queued; see Finish).
    double cpuMilliseconds = 0;
    void Add(const RenderStats& o);
};

/// Where a baked font atlas is kept between runs ("" for nowhere): the user's
/// cache folder; on the page a file of its in-memory file system, which the
/// page fills from the browser's storage before the renderer starts and keeps
/// there after a bake.
std::string FontAtlasCacheFile();

class Renderer {
  public:
    /// Needs a current context of `config.api`. Missing fonts are not fatal
    /// (text is skipped, one log line); a GL failure is. No shader program is
    /// linked yet: each is linked at its first draw, or ahead of it by
    /// LinkShaders, so a start-up waits only for what its first frame draws.
    static Result<std::unique_ptr<Renderer>> Create(const RendererConfig& config = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Starts a frame: clears the whole framebuffer (letterbox bars) and resets frame stats.
    void BeginFrame(int framebufferWidth, int framebufferHeight, Vec3 clearColor = Vec3(0));
    /// Draws the scene through one camera into its viewport (nothing for an empty viewport).
    RenderStats Render(const Scene& scene, const CameraView& camera, double gameTime);
    /// Same, with the engine's scene and game time.
    RenderStats Render(Engine& engine, const CameraView& camera);
    /// Same, through the engine's main Camera (nothing drawn, one log line, without one).
    RenderStats Render(Engine& engine);
    /// Draws screen-space rects and text over the whole framebuffer.
    RenderStats RenderUi(const UiDrawList& list);
    /// Draws the engine's UI (its canvases' Images and Texts).
    RenderStats RenderUi(Engine& engine);
    /// Ends a frame: resolves the multisampled target into the framebuffer that
    /// was bound at BeginFrame (nothing to do without MSAA).
    void EndFrame();
    /// Waits for the GPU (frame timing in benchmarks).
    void Finish();
    /// Links one program no frame has drawn with yet (a live loop calls it once
    /// a frame after the first; on a software GL each takes a few ms). True once
    /// all are linked. The error names the program that failed, here or at its
    /// first draw (which then drew without it), its stage and the driver's log.
    Result<bool> LinkShaders();
    /// The first program that failed to link, with its stage and the driver's
    /// log; empty while all link.
    const std::string& shaderError() const { return shaderError_; }
    /// Programs not linked yet (nor failed).
    int shadersWaiting() const;

    /// Gathers the next picture (the scene through the engine's main camera,
    /// then its UI) without drawing. True when it differs from the last one
    /// DrawCollected drew (a new size or camera counts), so a live loop can
    /// keep presenting an unchanged frame instead of drawing it again.
    bool CollectFrame(Engine& engine, int framebufferWidth, int framebufferHeight,
                      Vec3 clearColor = Vec3(0));
    /// Draws what CollectFrame gathered into the bound framebuffer, whole frame.
    RenderStats DrawCollected();
    /// MSAA samples the renderer draws with (0 or 1: none).
    int samples() const { return samples_; }
    /// Whether the GL is a software rasteriser (llvmpipe, SwiftShader, ...).
    bool softwareGl() const { return softwareGl_; }
    /// Totals since BeginFrame.
    const RenderStats& frameStats() const { return frame_; }
    Lighting& lighting() { return config_.lighting; }
    /// The baked font, or null when no font file was found.
    const FontAtlas* font() const { return font_.get(); }
    /// Where the font atlas came from: the cache file (FontAtlasCacheFile), the
    /// build's own, or baked in this run (and written to the cache file once whole).
    enum class FontSource { None, Kept, Built, Baked };
    FontSource fontSource() const { return fontSource_; }
    /// Whether every glyph's field is in the atlas: always, but while a
    /// `fontInSteps` bake runs.
    bool fontWhole() const { return !fontBake_; }
    /// Bakes what a stepped bake has left, at once (before play starts).
    void FinishFont();

  private:
    Renderer();
    Result<void> Init();
    /// The atlas for these files: kept, built or baked (or its bake started).
    void StartFont(const std::vector<std::string>& files);
    /// A stepped bake's share of a frame: the glyphs `ui` shows (all of them
    /// when the scene has text), then up to `budgetMs` of the rest; the rows it
    /// wrote go to the texture, and a finished atlas to the cache file.
    void StepFont(const UiDrawList* ui, bool sceneText, double budgetMs);
    void CollectScene(const Scene& scene, const CameraView& camera, double gameTime);
    /// Draws the collected scene through `camera`.
    RenderStats DrawScene(const CameraView& camera, double startMs);
    /// Copies the ground that stood still since the last frame (and, when all
    /// of it did and `covered`, its still shadows) into the
    /// viewport (colour, depth, stencil), drawing it first when it changed;
    /// false when there is none or the GL cannot (then it is drawn as usual).
    /// `first`: the ground's first instance in the mesh stream.
    bool DrawStillGround(const CameraView& camera, const Mat4& viewProj, size_t first, bool covered,
                         RenderStats& s);
    void DrawShadows(const Mat4& viewProj, RenderStats& s);
    std::uint64_t CollectedSignature() const;
    /// Whether an opaque UI rect over the whole collected frame hides the scene.
    bool UiHidesScene() const;
    /// The pass's camera for the lit programs, given to each at its first draw.
    void UseLit(const CameraView& camera, const Mat4& viewProj);
    /// The lit (or belt) program in use with the pass's uniforms; false when it failed to link.
    bool BindLit(bool belt);
    /// Whether `program` is linked, linking it now if not; false when it failed.
    bool Ready(ShaderProgram RenderDevice::*program);
    /// Over a UI dim: the last scene pass's above-dim meshes again, through its camera.
    void DrawAboveDim(RenderStats& s);
    void UseMsaaTarget(int width, int height);
    /// One instanced draw of `count` instances of `mesh` from instance `first` of the stream.
    void DrawInstances(int mesh, size_t first, size_t count, RenderStats& s);
    void DrawMeshBatches(const std::vector<std::vector<MeshInstance>>& batches, size_t& offset,
                         RenderStats& s);
    /// The same in `order` (mesh ids).
    void DrawMeshBatches(const std::vector<std::vector<MeshInstance>>& batches,
                         const std::vector<int>& order, size_t& offset, RenderStats& s);
    /// Glyph program, atlas and instance stream bound, instances read from `first`.
    bool BindGlyphs(const Mat4& viewProj, size_t first);
    void DrawGlyphs(const std::vector<GlyphInstance>& glyphs, const Mat4& viewProj, RenderStats& s);

    RendererConfig config_;
    MeshLibrary meshes_;
    std::unique_ptr<FontAtlas> font_;
    std::unique_ptr<FontBake> fontBake_;  // while a stepped bake runs
    FontSource fontSource_ = FontSource::None;
    std::string fontCacheFile_, fontCacheKey_;
    std::unique_ptr<RenderDevice> gpu_;
    SceneCollector collector_;
    DrawList drawList_;
    std::vector<MeshInstance> meshStaging_;
    std::vector<std::uint32_t> uiRuns_;
    std::vector<Vec4> uiRectStaging_;
    std::vector<GlyphInstance> uiGlyphStaging_;
    std::vector<GlyphQuad> quads_;
    std::string wrapped_;  // a wrapped text, reused
    UiDrawList uiList_;
    bool warnedNoCamera_ = false;
    // The scene pass's lit programs: which is bound (-1 neither), which has its uniforms.
    int litBound_ = -1;
    bool litSet_[2] = {false, false};
    Vec3 litCamera_{0};
    Mat4 litViewProj_{1};
    std::string shaderError_;  // the first program that failed to link
    int planeMesh_ = -1;       // the built-in ground quad and road slab, for the
    int roadMesh_ = -1;        // backdrop's cover test
    int planeRevision_ = -1;
    // The frame's scene pass, for drawing its above-dim meshes over a UI dim.
    CameraView sceneCamera_;
    bool sceneDrawn_ = false;
    bool depthFresh_ = false;          // depth and stencil as BeginFrame cleared them
    Vec3 clearColor_{0};               // BeginFrame's
    bool targetMultisampled_ = false;  // the framebuffer bound at BeginFrame
    bool targetSamplesKnown_ = false;
    int samplesOfFbo_ = 0;  // the framebuffer targetMultisampled_ was asked of
    // The still ground: ground meshes whose instances did not change since the
    // last frame, drawn into their own target when they change and copied in.
    std::vector<std::uint64_t> groundHashes_;  // per mesh id, last frame's
    std::vector<std::uint8_t> groundStill_;    // per mesh id, this frame
    std::uint64_t stillPicture_ = 0;
    std::uint64_t shadowHash_ = 0;  // last frame's contact shadows
    bool shadowsBaked_ = false;     // this pass's are in the still picture
    unsigned stillFbo_ = 0, stillRb_[2] = {0, 0};
    int stillWidth_ = 0, stillHeight_ = 0;
    bool stillWorks_ = true, stillChecked_ = false;
    void stillWorks(bool works) {
        stillWorks_ = works;
        stillPicture_ = 0;
    }
    size_t aboveDimFirst_ = 0;  // in the mesh stream
    RenderStats frame_;
    int framebufferWidth_ = 0, framebufferHeight_ = 0;

    int samples_ = 0;
    bool softwareGl_ = false;
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaWidth_ = 0, msaaHeight_ = 0;
    int targetFbo_ = 0;  // bound at BeginFrame; the MSAA picture is resolved into it
    bool msaaActive_ = false;

    // CollectFrame's picture, drawn by DrawCollected.
    CameraView collectedCamera_;
    bool collectedHasCamera_ = false;
    Vec3 collectedClear_{0};
    int collectedWidth_ = 0, collectedHeight_ = 0;
    std::uint64_t collectedSignature_ = 0, drawnSignature_ = 0;
    bool drawnOnce_ = false;
};

}  // namespace engine::render
