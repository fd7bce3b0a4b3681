#include "engine/render/Renderer.h"

#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Camera.h"
#include "engine/platform/Log.h"
#include "engine/render/FrameHash.h"
#include "engine/render/GL.h"
#include "engine/render/RenderDevice.h"

namespace engine::render {

// A counter added to RenderStats must be added here too, or it will be missing from the frame
// totals. Times add up as well, so a frame's figure covers scene and UI.
void RenderStats::Add(const RenderStats& o) {
    drawCalls += o.drawCalls;
    meshInstances += o.meshInstances;
    triangles += o.triangles;
    shadowBlobs += o.shadowBlobs;
    sprites += o.sprites;
    glyphs += o.glyphs;
    uiItems += o.uiItems;
    cpuMilliseconds += o.cpuMilliseconds;
}

namespace {

// The steady clock does not jump when the system time is set, so differences between two readings
// cannot be negative.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds of a stepped font bake a frame takes, on top of its own text.
constexpr double kFontStepMs = 5;

// Whether opaque ground pieces seen from above (instances of the unit
// quad `plane` and of the unit slab `road`, which holds its footprint) hold
// every point of a 5 x 5 grid over the view within the far plane: then
// nothing of the sky backdrop would show, and a software GL would still test
// its every pixel. Pieces count together, so grass laid around the board and
// the roads covers the view as one quad did; a gap narrower than the grid's
// spacing is not seen (it shows the clear colour instead of the sky).
bool GroundCoversView(const std::vector<MeshInstance>* const* lists, int listCount,
                      const Mat4& viewProj) {
    const Mat4 toWorld = glm::inverse(viewProj);
    const MeshInstance* last = nullptr;  // the piece that held the sample before
    Mat4 lastToLocal(1);
    auto holds = [](const Mat4& toLocal, Vec3 nearPoint, Vec3 farPoint) {
        const Vec3 a = Vec3(toLocal * Vec4(nearPoint, 1)), b = Vec3(toLocal * Vec4(farPoint, 1));
        // Seen from above (the quad is one-sided) and reached before the far plane.
        if (!(a.y > 0 && b.y < 0)) return false;
        const Vec3 p = a + (b - a) * (a.y / (a.y - b.y));
        return std::abs(p.x) <= 0.5f && std::abs(p.z) <= 0.5f;
    };
    constexpr int kGrid = 5;
    for (int k = 0; k < kGrid * kGrid; ++k) {
        const float x = -1 + 2 * float(k % kGrid) / (kGrid - 1),
                    y = -1 + 2 * float(k / kGrid) / (kGrid - 1);
        const Vec4 n = toWorld * Vec4(x, y, -1, 1), f = toWorld * Vec4(x, y, 1, 1);
        const Vec3 nearPoint = Vec3(n) / n.w, farPoint = Vec3(f) / f.w;
        if (last && holds(lastToLocal, nearPoint, farPoint)) continue;
        last = nullptr;
        for (int l = 0; l < listCount && !last; ++l)
            for (const MeshInstance& m : *lists[l]) {
                const Mat4 toLocal = glm::inverse(m.model);
                if (holds(toLocal, nearPoint, farPoint)) {
                    last = &m;
                    lastToLocal = toLocal;
                    break;
                }
            }
        if (!last) return false;
    }
    return true;
}

// Looks for a substring because drivers put versions and device details around the name. The match
// is case-sensitive, and a null name counts as hardware.
bool IsSoftwareRenderer(const char* name) {
    if (!name) return false;
    const std::string n(name);
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast", "Software"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

std::string FontAtlasCacheFile() {
#if defined(__EMSCRIPTEN__)
    ::mkdir("/cache", 0700);
    return "/cache/font-atlas.bin";
#else
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::string dir = xdg && xdg[0] == '/'   ? std::string(xdg)
                      : home && home[0] != 0 ? std::string(home) + "/.cache"
                                             : std::string();
    if (dir.empty()) return "";
    ::mkdir(dir.c_str(), 0700);
    dir += "/carpark";
    ::mkdir(dir.c_str(), 0700);
    return dir + "/font-atlas.bin";
#endif
}

Renderer::Renderer() = default;
Renderer::~Renderer() {
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    GLuint rbs[] = {msaaColor_, msaaDepth_};
    if (msaaColor_ || msaaDepth_) glDeleteRenderbuffers(2, rbs);
    if (stillFbo_) {
        glDeleteFramebuffers(1, &stillFbo_);
        glDeleteRenderbuffers(2, stillRb_);
    }
}

Result<std::unique_ptr<Renderer>> Renderer::Create(const RendererConfig& config) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->config_ = config;
    // On failure r goes out of scope here and the destructor releases whatever had been created.
    if (auto ok = r->Init(); !ok) return Fail(ok.error());
    return r;
}

Result<void> Renderer::Init() {
    gpu_ = std::make_unique<RenderDevice>();
    softwareGl_ = IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // A browser's GL (and a hardware driver) compiles the shaders while the font
    // atlas is loaded or baked; a software GL compiles in this thread, so there
    // each is compiled when it is linked, at its first draw or in LinkShaders.
#if defined(__EMSCRIPTEN__)
    gpu_->StartShaders(config_.api, true);
#else
    gpu_->StartShaders(config_.api, !softwareGl_);
#endif
    // Text is optional: a machine without the fonts still draws the game.
    std::vector<std::string> files;
    for (const char* name : {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"}) {
        std::string path = FindFontFile(config_.fontDirectory, name);
        if (!path.empty()) files.push_back(path);
    }
    if (files.empty())
        log::Warn("render: DejaVu fonts not found (set CARPARK_FONT_DIR); text is not drawn");
    else
        StartFont(files);
    if (auto ok = gpu_->Init(config_.api); !ok) return Fail("renderer: " + ok.error());
    if (font_) gpu_->UploadAtlas(*font_);
    samples_ = config_.samples >= 0 ? config_.samples : (softwareGl_ ? 0 : 4);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = std::min(samples_, int(maxSamples));
    if (GLenum e = glGetError(); e != GL_NO_ERROR)
        return Fail("renderer: GL error " + std::to_string(e) + " during set-up");
    return {};
}

// The atlas from the cache when it was baked from these very files, else the
// one the build baked from them, else baked now (or over the first frames) and
// kept for the next start.
void Renderer::StartFont(const std::vector<std::string>& files) {
    fontCacheKey_ = FontAtlas::CacheKey(files);
    fontCacheFile_ = fontCacheKey_.empty() ? "" : FontAtlasCacheFile();
    if (!fontCacheFile_.empty()) {
        auto kept = FontAtlas::Load(fontCacheFile_, fontCacheKey_);
        if (kept.ok()) {
            font_ = std::make_unique<FontAtlas>(std::move(kept.value()));
            fontSource_ = FontSource::Kept;
            return;
        }
        // A missing file is a first start; a refused one is worth a line.
        struct stat st {};
        if (::stat(fontCacheFile_.c_str(), &st) == 0)
            log::Info("render: " + kept.error() + "; baking it again");
    }
#if defined(CARPARK_BUILT_ATLAS)
    if (!fontCacheKey_.empty())
        if (auto built = FontAtlas::Load(CARPARK_BUILT_ATLAS, fontCacheKey_); built.ok()) {
            font_ = std::make_unique<FontAtlas>(std::move(built.value()));
            fontSource_ = FontSource::Built;
            return;
        }
#endif
    if (config_.fontInSteps) {
        auto atlas = std::make_unique<FontAtlas>();
        auto bake = FontBake::Start(files, *atlas);
        if (!bake.ok()) {
            log::Warn("render: " + bake.error() + "; text is not drawn");
            return;
        }
        font_ = std::move(atlas);
        fontBake_ = std::move(bake.value());
        fontSource_ = FontSource::Baked;
        return;
    }
    auto baked = FontAtlas::Bake(files);
    if (!baked.ok()) {
        log::Warn("render: " + baked.error() + "; text is not drawn");
        return;
    }
    font_ = std::make_unique<FontAtlas>(std::move(baked.value()));
    fontSource_ = FontSource::Baked;
    if (!fontCacheFile_.empty())
        if (auto saved = font_->Save(fontCacheFile_, fontCacheKey_); !saved.ok())
            log::Debug("render: " + saved.error());
}

void Renderer::StepFont(const UiDrawList* ui, bool sceneText, double budgetMs) {
    if (!fontBake_) return;
    if (sceneText) {
        // Labels on the board are laid out as the scene is gathered: all of it now.
        fontBake_->Finish();
    } else {
        if (ui)
            for (const auto& c : ui->commands())
                if (c.kind == UiDrawList::Kind::Text)
                    fontBake_->BakeText(ui->textItem(c.index).style.font, ui->text(c.index));
        if (budgetMs > 0) fontBake_->Step(budgetMs);
    }
    const auto [first, end] = fontBake_->TakeChangedRows();
    if (first < end && gpu_) gpu_->UpdateAtlasRows(*font_, first, end);
    if (!fontBake_->done()) return;
    fontBake_.reset();
    if (!fontCacheFile_.empty())
        if (auto saved = font_->Save(fontCacheFile_, fontCacheKey_); !saved.ok())
            log::Debug("render: " + saved.error());
}

void Renderer::FinishFont() {
    StepFont(nullptr, true, 0);
}

bool Renderer::Ready(ShaderProgram RenderDevice::*program) {
    if (((*gpu_).*program).id()) return true;
    if (auto linked = gpu_->Link(program); !linked) {
        // The draw is left out; the live loop stops with this at LinkShaders.
        if (shaderError_.empty()) {
            shaderError_ = "renderer: " + linked.error();
            log::Error(shaderError_);
        }
        return false;
    }
    return true;
}

Result<bool> Renderer::LinkShaders() {
    if (!shaderError_.empty()) return Fail(shaderError_);
    auto more = gpu_->LinkNext();
    if (!more) {
        shaderError_ = "renderer: " + more.error();
        return Fail(shaderError_);
    }
    return !more.value();
}

int Renderer::shadersWaiting() const {
    return gpu_->waiting();
}

// Binds the multisampled framebuffer, allocating storage on first use and again when the size
// changes; the same GL names are reused. msaaActive_ is set only on success, and it is what makes
// EndFrame copy the picture out.
void Renderer::UseMsaaTarget(int width, int height) {
    if (!msaaFbo_ || msaaWidth_ != width || msaaHeight_ != height) {
        if (!msaaFbo_) {
            glGenFramebuffers(1, &msaaFbo_);
            glGenRenderbuffers(1, &msaaColor_);
            glGenRenderbuffers(1, &msaaDepth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width,
                                         height);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  msaaDepth_);
        msaaWidth_ = width;
        msaaHeight_ = height;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log::Warn("render: no multisampled target; drawing without MSAA");
            // With samples_ at 0, BeginFrame does not try again in later frames. This frame goes
            // straight to the caller's framebuffer, and EndFrame has nothing to copy because
            // msaaActive_ is still false.
            samples_ = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(targetFbo_));
            return;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    msaaActive_ = true;
}

// Resolves the multisampled picture into the framebuffer that was bound at BeginFrame and binds
// that one again. Does nothing when the frame was drawn there directly.
void Renderer::EndFrame() {
    if (!msaaActive_) return;
    msaaActive_ = false;
    const int w = framebufferWidth_, h = framebufferHeight_;
    // The scissor box also limits blits, so a leftover box would leave part of the picture
    // uncopied.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(targetFbo_));
    // Source and destination rectangles are equal because a multisample resolve cannot scale.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (config_.api == GlApi::Gles3) {
        // A tiled GPU need not write the samples back to memory.
        const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, attachments);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(targetFbo_));
}

void Renderer::BeginFrame(int width, int height, Vec3 clearColor) {
    framebufferWidth_ = width;
    framebufferHeight_ = height;
    frame_ = {};
    msaaActive_ = false;
    sceneDrawn_ = false;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &targetFbo_);
    // Asked once a target: in a browser the question waits for the GPU
    // process to finish all the frame's work before, every frame.
    if (!targetSamplesKnown_ || targetFbo_ != samplesOfFbo_) {
        GLint targetSamples = 0;
        glGetIntegerv(GL_SAMPLES, &targetSamples);
        targetMultisampled_ = targetSamples > 1;
        samplesOfFbo_ = targetFbo_;
        targetSamplesKnown_ = true;
    }
    if (samples_ > 1 && width > 0 && height > 0 && !targetMultisampled_)
        UseMsaaTarget(width, height);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    clearColor_ = clearColor;
    glClearColor(clearColor.x, clearColor.y, clearColor.z, 1);
    // Stencil too: the first scene pass then needs no clear of its own, and
    // depth and stencil share their words, so one is not cheaper than both.
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    depthFresh_ = true;
}

void Renderer::UseLit(const CameraView& cam, const Mat4& viewProj) {
    litCamera_ = cam.position;
    litViewProj_ = viewProj;
    litSet_[0] = litSet_[1] = false;
    litBound_ = -1;
}

bool Renderer::BindLit(bool belt) {
    if (litBound_ == int(belt)) return true;
    RenderDevice& g = *gpu_;
    if (!Ready(belt ? &RenderDevice::litBelt : &RenderDevice::lit)) return false;
    (belt ? g.litBelt : g.lit).Use();
    litBound_ = int(belt);
    // Each program gets the pass's camera and light once, at its first draw.
    if (!litSet_[belt]) {
        litSet_[belt] = true;
        const Lighting& L = config_.lighting;
        const RenderDevice::LitUniforms& u = belt ? g.beltU : g.litU;
        const Vec3 cameraPos = litCamera_;
        const Mat4& viewProj = litViewProj_;
        SetMat4(u.viewProj, viewProj);
        SetVec3(u.cameraPos, cameraPos);
        SetVec3(u.toLight, glm::normalize(L.toLight));
        SetVec3(u.lightColor, L.lightColor);
        SetVec3(u.toFill, glm::normalize(L.toFill));
        SetVec3(u.fillColor, L.fillColor);
        SetVec3(u.sky, L.skyColor);
        SetVec3(u.ground, L.groundColor);
        SetVec4(u.rim, L.rim);
        glUniform1f(u.specular, L.specular);
    }
    return true;
}

// Draws the marked meshes a second time from the instances that DrawScene uploaded, without
// another upload. Returns at once if no scene was drawn in this frame. At the end the viewport
// covers the whole framebuffer again, as the remaining UI runs expect.
void Renderer::DrawAboveDim(RenderStats& s) {
    if (!sceneDrawn_) return;
    const CameraView& cam = sceneCamera_;
    const PixelRect& vp = cam.viewport;
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    // The scene's depth is still there: the same triangles pass where they
    // showed, and whatever stood in front of them still hides them.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // The matrix is built the same way as in DrawScene, so the triangles land on the same depths
    // and pass the less-or-equal test.
    UseLit(cam, cam.Projection() * cam.View());
    // DrawMeshBatches advances the offset it is given; working on a copy keeps aboveDimFirst_
    // valid for a second dim in the same list.
    size_t offset = aboveDimFirst_;
    DrawMeshBatches(drawList_.aboveDim, offset, s);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferWidth_, framebufferHeight_);
}

void Renderer::DrawInstances(int mesh, size_t first, size_t count, RenderStats& s) {
    RenderDevice& g = *gpu_;
    const GpuMesh& gm = g.meshes[size_t(mesh)];
    if (!BindLit(gm.belt)) return;
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.meshStream.buffer);
    InstanceAttribs(3, kMeshInstanceVec4s, sizeof(MeshInstance), first * sizeof(MeshInstance));
    glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            GLsizei(count));
    s.drawCalls += 1;
    s.meshInstances += int(count);
    s.triangles += int(count) * gm.indexCount / 3;
}

// The position in batches is the mesh id. offset walks through the shared instance buffer and is
// left just past the last batch for the next pass. Sizes 3, 0 and 2 from offset 0 draw at 0 and 3
// and leave 5.
void Renderer::DrawMeshBatches(const std::vector<std::vector<MeshInstance>>& batches,
                               size_t& offset, RenderStats& s) {
    for (size_t id = 0; id < batches.size(); ++id) {
        const size_t n = batches[id].size();
        if (n == 0) continue;
        DrawInstances(int(id), offset, n, s);
        offset += n;
    }
}

void Renderer::DrawMeshBatches(const std::vector<std::vector<MeshInstance>>& batches,
                               const std::vector<int>& order, size_t& offset, RenderStats& s) {
    for (int id : order) {
        const size_t n = batches[size_t(id)].size();
        if (n == 0) continue;
        DrawInstances(id, offset, n, s);
        offset += n;
    }
}

bool Renderer::BindGlyphs(const Mat4& viewProj, size_t first) {
    RenderDevice& g = *gpu_;
    if (!Ready(&RenderDevice::glyph)) return false;
    g.glyph.Use();
    SetMat4(g.glyphViewProj, viewProj);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.atlas);
    glUniform1i(g.glyphAtlas, 0);
    glBindVertexArray(g.glyphVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.glyphStream.buffer);
    InstanceAttribs(1, kGlyphVec4s, sizeof(GlyphInstance), first * sizeof(GlyphInstance));
    return true;
}

void Renderer::DrawGlyphs(const std::vector<GlyphInstance>& glyphs, const Mat4& viewProj,
                          RenderStats& s) {
    if (glyphs.empty() || !font_) return;
    RenderDevice& g = *gpu_;
    g.glyphStream.Upload(glyphs.data(), glyphs.size() * sizeof(GlyphInstance));
    if (!BindGlyphs(viewProj, 0)) return;
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(glyphs.size()));
    s.drawCalls += 1;
    s.glyphs += int(glyphs.size());
}

RenderStats Renderer::Render(Engine& engine, const CameraView& camera) {
    return Render(engine.scene(), camera, engine.time().time);
}

// Uses the size stored by BeginFrame, so that call has to come first. The warning appears once and
// is armed again when a camera is found; CollectFrame shares the flag.
RenderStats Renderer::Render(Engine& engine) {
    const Camera* camera = Camera::main();
    if (!camera) {
        if (!warnedNoCamera_) log::Warn("render: no enabled Camera in the scene; drawing nothing");
        warnedNoCamera_ = true;
        return {};
    }
    warnedNoCamera_ = false;
    return Render(engine, CameraView::FromCamera(*camera, framebufferWidth_, framebufferHeight_));
}

RenderStats Renderer::RenderUi(Engine& engine) {
    uiList_.Clear();
    CollectUi(engine.ui(), engine.screen().width, engine.screen().height, framebufferWidth_,
              framebufferHeight_, config_.ui, uiList_);
    return RenderUi(uiList_);
}

RenderStats Renderer::Render(const Scene& scene, const CameraView& cam, double gameTime) {
    // A minimised window has no pixels to draw.
    if (cam.viewport.width <= 0 || cam.viewport.height <= 0) return {};
    // Taken before collecting, so cpuMilliseconds covers gathering the scene as well as issuing
    // the draws.
    const double t0 = NowMs();
    CollectScene(scene, cam, gameTime);
    return DrawScene(cam, t0);
}

void Renderer::CollectScene(const Scene& scene, const CameraView& cam, double gameTime) {
    CollectSettings collect = config_.collect;
    collect.layerMask &= cam.cullingMask;
    collect.toLight = glm::normalize(config_.lighting.toLight);
    collector_.Collect(scene, cam, gameTime, meshes_, font_.get(), collect, drawList_);
    if (fontBake_ && !drawList_.glyphs.empty()) FinishFont();
}

bool Renderer::CollectFrame(Engine& engine, int width, int height, Vec3 clearColor) {
    collectedWidth_ = framebufferWidth_ = width;
    collectedHeight_ = framebufferHeight_ = height;
    collectedClear_ = clearColor;
    collectedHasCamera_ = false;
    if (const Camera* camera = Camera::main()) {
        warnedNoCamera_ = false;
        collectedCamera_ = CameraView::FromCamera(*camera, width, height);
        const PixelRect& vp = collectedCamera_.viewport;
        collectedHasCamera_ = vp.width > 0 && vp.height > 0;
        if (collectedHasCamera_) CollectScene(engine.scene(), collectedCamera_, engine.time().time);
    } else if (!warnedNoCamera_) {
        log::Warn("render: no enabled Camera in the scene; drawing nothing");
        warnedNoCamera_ = true;
    }
    uiList_.Clear();
    CollectUi(engine.ui(), engine.screen().width, engine.screen().height, width, height, config_.ui,
              uiList_);
    // The first frame waits only for its own text; the frames after it build
    // what play will need meanwhile: the rest of the atlas, then the meshes.
    StepFont(&uiList_, false, drawnOnce_ ? kFontStepMs : 0);
    if (drawnOnce_ && !fontBake_) meshes_.BuildNext();
    collectedSignature_ = CollectedSignature();
    return !drawnOnce_ || collectedSignature_ != drawnSignature_;
}

// Hashes what decides the picture: size, clear colour, lighting, camera and draw lists. Anything
// new that affects drawing without passing through the lists must be added here, or CollectFrame
// will report no change and the old picture will stay.
std::uint64_t Renderer::CollectedSignature() const {
    FrameHash h;
    // Width goes in the high half and height in the low half. The cast to 32 bits stops a negative
    // height from spreading its sign over the width.
    h.Mix(std::uint64_t(collectedWidth_) << 32 | std::uint32_t(collectedHeight_));
    h.Bytes(&collectedClear_, sizeof collectedClear_);
    // Raw bytes are hashed, which suits plain values; a pointer or string added to the lighting
    // settings would be compared by address rather than content.
    h.Bytes(&config_.lighting, sizeof config_.lighting);
    h.Mix(collectedHasCamera_);
    if (collectedHasCamera_) {
        const CameraView& c = collectedCamera_;
        h.Bytes(&c.position, sizeof c.position);
        h.Bytes(&c.rotation, sizeof c.rotation);
        const float f[] = {c.fovYDegrees, c.nearClip, c.farClip, c.orthographicSize};
        h.Bytes(f, sizeof f);
        h.Mix(std::uint64_t(c.orthographic) << 32 | c.cullingMask);
        h.Bytes(&c.viewport, sizeof c.viewport);
        const DrawList& dl = drawList_;
        for (const auto& b : dl.ground) h.List(b);
        for (const auto& b : dl.solid) h.List(b);
        h.List(dl.transparent);
        h.List(dl.blobs);
        h.List(dl.sprites);
        h.List(dl.glyphs);
        for (const auto& b : dl.aboveDim) h.List(b);
    }
    uiList_.HashInto(h);
    return h.value();
}

bool Renderer::UiHidesScene() const {
    bool covered = false;
    for (const auto& c : uiList_.commands()) {
        if (c.kind == UiDrawList::Kind::Dim) return false;  // draws scene objects over it
        if (c.kind != UiDrawList::Kind::Rect || covered) continue;
        const UiRect& r = uiList_.rect(c.index);
        covered = r.color.w >= 1 && r.fill == UiFill::None && r.radius <= 0 && r.rotation == 0 &&
                  r.rect.x <= 0 && r.rect.y <= 0 && r.rect.x + r.rect.z >= float(collectedWidth_) &&
                  r.rect.y + r.rect.w >= float(collectedHeight_);
    }
    return covered;
}

RenderStats Renderer::DrawCollected() {
    const double t0 = NowMs();
    BeginFrame(collectedWidth_, collectedHeight_, collectedClear_);
    RenderStats s;
    // Under an opaque screen (the start-up scene's) none of the scene would show.
    if (collectedHasCamera_ && !UiHidesScene()) s = DrawScene(collectedCamera_, t0);
    s.Add(RenderUi(uiList_));
    EndFrame();
    drawnSignature_ = collectedSignature_;
    drawnOnce_ = true;
    return s;
}

// The contact shadows of the draw list, over stencil 0 (depth test on, depth
// writes and culling off, the stencil test on with KEEP).
void Renderer::DrawShadows(const Mat4& viewProj, RenderStats& s) {
    RenderDevice& g = *gpu_;
    const DrawList& dl = drawList_;
    g.blobStream.Upload(dl.blobs.data(), dl.blobs.size() * sizeof(BlobInstance));
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_MIN);
    glBlendFunc(GL_ONE, GL_ONE);
    g.blob.Use();
    SetMat4(g.blobViewProj, viewProj);
    glUniform1f(g.blobResolve, 0);
    glBindVertexArray(g.blobVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.blobStream.buffer);
    InstanceAttribs(1, 2, sizeof(BlobInstance), 0);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(dl.blobs.size()));

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_ZERO, GL_DST_ALPHA, GL_ONE, GL_ZERO);
    glUniform1f(g.blobResolve, 1);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(dl.blobs.size()));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glDisable(GL_BLEND);
    s.drawCalls += 2;
    s.shadowBlobs += int(dl.blobs.size());
}

bool Renderer::DrawStillGround(const CameraView& cam, const Mat4& viewProj, size_t first,
                               bool covered, RenderStats& s) {
    const DrawList& dl = drawList_;
    const PixelRect& vp = cam.viewport;
    // A software GL pays for every pixel of the ground, most of a frame; a
    // copy of the same pixels costs a hundredth of that. Only where the
    // target takes the copy: single-sampled, and not the page's canvas, whose
    // depth format is the browser's.
#if defined(__EMSCRIPTEN__)
    const bool usable = false;
#else
    const bool usable = softwareGl_ && !msaaActive_ && !targetMultisampled_ && stillWorks_;
#endif
    groundStill_.assign(dl.ground.size(), 0);
    groundHashes_.resize(dl.ground.size(), 0);
    shadowsBaked_ = false;
    FrameHash shadows;
    shadows.List(dl.blobs);
    const bool shadowsStill = shadows.value() == shadowHash_;
    shadowHash_ = shadows.value();
    if (!usable) return false;
    // A mesh's ground instances are still when they are as they were the
    // frame before (a moving belt's stripes are its instances' offsets).
    FrameHash view;
    view.Bytes(&viewProj, sizeof viewProj);
    view.Bytes(&cam.position, sizeof cam.position);
    view.Bytes(&vp, sizeof vp);
    view.Bytes(&clearColor_, sizeof clearColor_);
    view.Bytes(&config_.lighting, sizeof config_.lighting);
    view.Mix(std::uint64_t(meshes_.revision()));
    FrameHash picture = view;
    bool any = false, all = true;
    for (int id : dl.groundOrder) {
        FrameHash h;
        h.List(dl.ground[size_t(id)]);
        const bool wasStill = h.value() == groundHashes_[size_t(id)];
        groundHashes_[size_t(id)] = h.value();
        if (!wasStill) {
            all = false;
            continue;
        }
        groundStill_[size_t(id)] = 1;
        picture.Mix(std::uint64_t(id));
        picture.Mix(h.value());
        any = true;
    }
    if (!any) return false;
    // Still shadows go into the picture too when they can darken nothing
    // drawn after the copy: all the ground is in it and no backdrop shows.
    // (A standing object drawn over a darkened pixel hides it as before.)
    const bool bake =
        all && shadowsStill && covered && !dl.blobs.empty() && Ready(&RenderDevice::blob);
    picture.Mix(bake ? shadows.value() : 0);
    if (picture.value() != stillPicture_ || stillWidth_ != vp.width || stillHeight_ != vp.height) {
        if (!stillFbo_ || stillWidth_ != vp.width || stillHeight_ != vp.height) {
            if (!stillFbo_) {
                glGenFramebuffers(1, &stillFbo_);
                glGenRenderbuffers(2, stillRb_);
            }
            glBindRenderbuffer(GL_RENDERBUFFER, stillRb_[0]);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, vp.width, vp.height);
            glBindRenderbuffer(GL_RENDERBUFFER, stillRb_[1]);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, vp.width, vp.height);
            glBindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      stillRb_[0]);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      stillRb_[1]);
            stillWidth_ = vp.width;
            stillHeight_ = vp.height;
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                log::Warn("render: no target for the still ground; drawing it every frame");
                stillWorks(false);
                return false;
            }
        }
        // The still ground on what the frame starts from: the clear colour,
        // far depth, stencil 0, as the ground pass would find them.
        glBindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
        glViewport(0, 0, vp.width, vp.height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(clearColor_.x, clearColor_.y, clearColor_.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        size_t offset = first;
        for (int id : dl.groundOrder) {
            const size_t n = dl.ground[size_t(id)].size();
            if (groundStill_[size_t(id)]) DrawInstances(id, offset, n, s);
            offset += n;
        }
        if (bake) {
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            DrawShadows(viewProj, s);
            litBound_ = -1;  // the shadows took the program
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_TRUE);
            glEnable(GL_CULL_FACE);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        }
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        stillPicture_ = picture.value();
    }
    // The copy: colour, depth and stencil of the whole viewport (no scissor,
    // so the GL can copy instead of drawing).
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(targetFbo_));
    glBlitFramebuffer(0, 0, vp.width, vp.height, vp.x, vp.y, vp.x + vp.width, vp.y + vp.height,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(targetFbo_));
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    shadowsBaked_ = bake;
    if (!stillChecked_) {
        // A target whose depth and stencil differ from the copy's refuses it:
        // then the ground is drawn every frame, this one included.
        stillChecked_ = true;
        if (glGetError() != GL_NO_ERROR) {
            log::Info(
                "render: the target takes no copy of the still ground; drawing it every frame");
            stillWorks(false);
            glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            return false;
        }
    }
    return true;
}

RenderStats Renderer::DrawScene(const CameraView& cam, double t0) {
    RenderStats s;
    RenderDevice& g = *gpu_;
    DrawList& dl = drawList_;

    // All mesh instances of the pass go up in one buffer, in draw order.
    meshStaging_.clear();
    for (int id : dl.solidOrder)
        meshStaging_.insert(meshStaging_.end(), dl.solid[size_t(id)].begin(),
                            dl.solid[size_t(id)].end());
    for (int id : dl.groundOrder)
        meshStaging_.insert(meshStaging_.end(), dl.ground[size_t(id)].begin(),
                            dl.ground[size_t(id)].end());
    for (const auto& t : dl.transparent) meshStaging_.push_back(t.instance);
    aboveDimFirst_ = meshStaging_.size();
    for (const auto& b : dl.aboveDim) meshStaging_.insert(meshStaging_.end(), b.begin(), b.end());
    // The meshes go up with the first frame that draws one (a loading screen draws none).
    if (!meshStaging_.empty()) g.SyncMeshes(meshes_);
    g.meshStream.Upload(meshStaging_.data(), meshStaging_.size() * sizeof(MeshInstance));

    const PixelRect& vp = cam.viewport;
    const Mat4 view = cam.View();
    const Mat4 viewProj = cam.Projection() * view;
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    // Colour and alpha (1) are BeginFrame's, and depth and stencil too in its
    // first pass; every pixel of the viewport is drawn over below. Stencil 1
    // will mark the pixels a standing object shows on.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearStencil(0);
    if (!depthFresh_) glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    depthFresh_ = false;
    // Opaque passes write alpha too (1, as it is): a masked channel makes a
    // software rasteriser read every pixel back.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);

    // Opaque near to far, standing objects before the ground, so the depth
    // test drops what they hide before it is shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise about outward normals; the left-handed
    // projection mirrors that to clockwise on screen.
    glFrontFace(GL_CW);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    UseLit(cam, viewProj);
    size_t groundFirst = 0;
    for (int id : dl.solidOrder) groundFirst += dl.solid[size_t(id)].size();
    // Ground that stood still since the last frame comes from the still
    // ground's picture (drawn again when it changed) before anything else.
    if (meshes_.revision() != planeRevision_) {
        planeMesh_ = meshes_.Find("plane");
        roadMesh_ = meshes_.Find("road");
        planeRevision_ = meshes_.revision();
    }
    const std::vector<MeshInstance>* pieces[2];
    int pieceLists = 0;
    for (int id : {planeMesh_, roadMesh_})
        if (id >= 0) pieces[pieceLists++] = &dl.ground[size_t(id)];
    const bool covered = pieceLists > 0 && GroundCoversView(pieces, pieceLists, viewProj);
    const bool still = DrawStillGround(cam, viewProj, groundFirst, covered, s);
    size_t offset = 0;
    DrawMeshBatches(dl.solid, dl.solidOrder, offset, s);
    // Ground in front of a standing object takes its pixel back (stencil 0).
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    for (int id : dl.groundOrder) {
        const size_t n = dl.ground[size_t(id)].size();
        if (n && !(still && groundStill_[size_t(id)])) DrawInstances(id, offset, n, s);
        offset += n;
    }

    // The backdrop at the far plane: only where nothing was drawn, and not at
    // all where the ground hides it whole (in play).
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (!covered && Ready(&RenderDevice::gradient)) {
        g.gradient.Use();
        SetVec3(g.gradTop, config_.lighting.backgroundTop);
        SetVec3(g.gradBottom, config_.lighting.backgroundBottom);
        glBindVertexArray(g.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        s.drawCalls += 1;
    }

    // Contact shadows on the ground (and backdrop) only, never on a standing
    // object: light left into alpha (min, so overlapping blobs never stack),
    // then the same quads again multiply the colour by it and put alpha back
    // to 1; a second quad over a pixel multiplies by 1.
    if (!dl.blobs.empty() && !shadowsBaked_ && Ready(&RenderDevice::blob)) DrawShadows(viewProj, s);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_CULL_FACE);
    litBound_ = -1;  // the backdrop and the shadows took the program

    // Transparent meshes far to near; neighbours with the same mesh share a draw.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!dl.transparent.empty()) {
        glDepthMask(GL_FALSE);
        size_t i = 0;
        while (i < dl.transparent.size()) {
            size_t j = i + 1;
            while (j < dl.transparent.size() && dl.transparent[j].mesh == dl.transparent[i].mesh)
                ++j;
            DrawInstances(dl.transparent[i].mesh, offset + i, j - i, s);
            i = j;
        }
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);

    if (!dl.sprites.empty() && Ready(&RenderDevice::sprite)) {
        g.spriteStream.Upload(dl.sprites.data(), dl.sprites.size() * sizeof(SpriteInstance));
        g.sprite.Use();
        SetMat4(g.spriteViewProj, viewProj);
        SetVec3(g.spriteRight, cam.right());
        SetVec3(g.spriteUp, cam.up());
        glBindVertexArray(g.spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.spriteStream.buffer);
        InstanceAttribs(1, 3, sizeof(SpriteInstance), 0);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(dl.sprites.size()));
        s.drawCalls += 1;
        s.sprites += int(dl.sprites.size());
    }
    DrawGlyphs(dl.glyphs, viewProj, s);

    // Alpha is 1 everywhere again (a browser canvas composites by it).
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);

    sceneCamera_ = cam;
    sceneDrawn_ = true;
    s.cpuMilliseconds = NowMs() - t0;
    frame_.Add(s);
    return s;
}

RenderStats Renderer::RenderUi(const UiDrawList& list) {
    RenderStats s;
    if (list.empty() || framebufferWidth_ <= 0) return s;
    const double t0 = NowMs();
    RenderDevice& g = *gpu_;
    StepFont(&list, false, 0);  // the texts drawn below are in the atlas

    // Runs of consecutive rects, rects that fill part-way, or texts: (kind,
    // first, count) triples; kind 2 is the dim's above-dim pass.
    uiRuns_.clear();
    uiRectStaging_.clear();
    uiGlyphStaging_.clear();
    auto run = [&](std::uint32_t kind, size_t first) {
        if (uiRuns_.empty() || uiRuns_[uiRuns_.size() - 3] != kind)
            uiRuns_.insert(uiRuns_.end(), {kind, std::uint32_t(first), 0});
    };
    for (const auto& c : list.commands()) {
        if (c.kind == UiDrawList::Kind::Rect || c.kind == UiDrawList::Kind::Dim) {
            const UiRect& r = list.rect(c.index);
            // What the shader would discard whole is not drawn: an empty bar at
            // start-up would otherwise compile the fill program for nothing.
            const bool shows = r.color.w >= 0.004f && (r.fill == UiFill::None || r.fillAmount > 0);
            if (shows) {
                run(r.fill == UiFill::None ? 0 : 3, uiRectStaging_.size() / kUiRectVec4s);
                Vec4 params(r.radius, std::clamp(r.fillAmount, 0.0f, 1.0f), float(int(r.fill)),
                            r.rotation);
                uiRectStaging_.insert(uiRectStaging_.end(), {r.rect, r.color, params});
                uiRuns_.back() += 1;
            }
            // Over the dim: the marked scene objects once more.
            if (c.kind == UiDrawList::Kind::Dim) uiRuns_.insert(uiRuns_.end(), {2, 0, 1});
        } else if (font_) {
            const UiDrawList::TextItem& item = list.textItem(c.index);
            const UiTextStyle& st = item.style;
            run(1, uiGlyphStaging_.size());
            TextStyle ts;
            ts.font = st.font;
            ts.size = st.size;
            ts.hAlign = st.hAlign;
            ts.vAlign = st.vAlign;
            float ax = st.hAlign == HAlign::Left     ? st.rect.x
                       : st.hAlign == HAlign::Center ? st.rect.x + st.rect.z * 0.5f
                                                     : st.rect.x + st.rect.z;
            float ay = st.vAlign == VAlign::Top      ? st.rect.y
                       : st.vAlign == VAlign::Middle ? st.rect.y + st.rect.w * 0.5f
                                                     : st.rect.y + st.rect.w;
            std::string_view text = list.text(c.index);
            if (st.shrinkToFit) {
                text = FitText(*font_, text, ts, st.rect.z, st.wrap, wrapped_);
            } else if (st.wrap && st.rect.z > 0) {
                WrapText(*font_, text, ts, st.rect.z, wrapped_);
                text = wrapped_;
            }
            quads_.clear();
            LayoutText(*font_, text, ts, quads_);
            for (const GlyphQuad& q : quads_)
                uiGlyphStaging_.push_back({Vec4(ax, ay, 0, 0), Vec4(1, 0, 0, 0), Vec4(0, -1, 0, 0),
                                           q.rect, q.uv, st.color, Vec4(0)});
            uiRuns_.back() += std::uint32_t(quads_.size());
        }
    }
    s.uiItems = int(list.commands().size());
    g.uiStream.Upload(uiRectStaging_.data(), uiRectStaging_.size() * sizeof(Vec4));
    if (!uiGlyphStaging_.empty())
        g.glyphStream.Upload(uiGlyphStaging_.data(),
                             uiGlyphStaging_.size() * sizeof(GlyphInstance));

    glViewport(0, 0, framebufferWidth_, framebufferHeight_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    const Mat4 pixels =
        glm::ortho(0.0f, float(framebufferWidth_), float(framebufferHeight_), 0.0f, -1.0f, 1.0f);
    // Until the plain rects' program is linked, a frame that fills a rect draws
    // them with the fill program too (the same pixels: with nothing to fill it
    // works out the same), so the start-up frame compiles one program less.
    bool plainByFill = false;
    if (!g.uiRect.id())
        for (size_t i = 0; i + 2 < uiRuns_.size() && !plainByFill; i += 3)
            plainByFill = uiRuns_[i] == 3 && uiRuns_[i + 2] > 0;
    for (size_t i = 0; i + 2 < uiRuns_.size(); i += 3) {
        const std::uint32_t kind = uiRuns_[i], first = uiRuns_[i + 1], count = uiRuns_[i + 2];
        if (count == 0) continue;
        if (kind == 2) {
            DrawAboveDim(s);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            continue;
        }
        if (kind == 0 || kind == 3) {
            const bool plain = kind == 0 && !plainByFill;
            if (!Ready(plain ? &RenderDevice::uiRect : &RenderDevice::uiRectFill)) continue;
            (plain ? g.uiRect : g.uiRectFill).Use();
            glUniform2f(plain ? g.uiScreen : g.uiFillScreen, float(framebufferWidth_),
                        float(framebufferHeight_));
            glBindVertexArray(g.uiVao);
            glBindBuffer(GL_ARRAY_BUFFER, g.uiStream.buffer);
            InstanceAttribs(1, kUiRectVec4s, kUiRectVec4s * 16, size_t(first) * kUiRectVec4s * 16);
        } else {
            if (!BindGlyphs(pixels, first)) continue;
            s.glyphs += int(count);
        }
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(count));
        s.drawCalls += 1;
    }
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    s.cpuMilliseconds = NowMs() - t0;
    frame_.Add(s);
    return s;
}

// Blocks until the GPU has carried out the commands issued so far; the cpuMilliseconds figures do
// not include that wait.
void Renderer::Finish() {
    glFinish();
}

}  // namespace engine::render
