// Renders small scenes offscreen (EGL surfaceless, llvmpipe) through both GL
// 3.3 core and GLES 3.0 and checks pixels. Skipped where EGL is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/ParticleEffect.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/platform/Log.h"
#include "engine/render/EglOffscreen.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/testing/SkipOrFailOnCi.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#if !CARPARK_COUNT_ALLOCATIONS
// Mesa's EGL keeps a few hundred bytes until exit (eglInitialize alone does);
// it is not instrumented, so a suppression cannot name it.
extern "C" const char* __asan_default_options() {
    // The sanitizer runtime calls this hook at start-up for its defaults. Only leak detection is
    // switched off; the other address checks keep their settings.
    return "detect_leaks=0";
}
#endif

namespace engine::render {
namespace {

constexpr int kW = 180, kH = 320;

// One GL context with the renderer that lives in it, or the reason there is none. Members are
// destroyed in reverse order, so the renderer goes while its context object still exists; keep the
// context declared first.
struct Gpu {
    std::unique_ptr<EglOffscreen> context;
    std::unique_ptr<Renderer> renderer;
    std::string error;
};

// Returns the context and renderer for one API, built on the first call and then kept in a static
// map until the process exits. A failure is kept too: the entry is already in the map when
// creation fails, so later calls return the same error without trying again.
Gpu& GpuFor(GlApi api) {
    static std::map<GlApi, Gpu> gpus;
    auto it = gpus.find(api);
    if (it != gpus.end()) return it->second;
    // Inserting before creation gives the error a place to live. References into a std::map stay
    // valid when other entries are added, so the one returned for the first API survives a call
    // for the second.
    Gpu& g = gpus[api];
    OffscreenConfig oc;
    oc.width = kW;
    oc.height = kH;
    oc.api = api;
    auto ctx = EglOffscreen::Create(oc);
    if (!ctx) {
        g.error = ctx.error();
        return g;
    }
    g.context = std::move(ctx.value());
    RendererConfig rc;
    rc.api = api;
    // On failure the entry keeps its context but has a null renderer, which is what SetUp tests
    // for.
    auto r = Renderer::Create(rc);
    if (!r) {
        g.error = r.error();
        return g;
    }
    g.renderer = std::move(r.value());
    return g;
}

struct Rgb {
    int r, g, b;
};

// Runs each test once per GL API. The Engine and its scene are new for every test, but the context
// and renderer are shared by all tests of one API, so whatever the renderer remembers carries over
// from one test to the next.
class GlRender : public ::testing::TestWithParam<GlApi> {
  protected:
    void SetUp() override {
        Gpu& g = GpuFor(GetParam());
        // The renderer is null whether the context or the renderer itself failed, so this one test
        // covers both, and the error says which.
        if (!g.renderer) SKIP_OR_FAIL_ON_CI("no offscreen GL: " << g.error);
        ctx = g.context.get();
        renderer = g.renderer.get();
        // Both APIs can have a live context in the same process, and GL calls go to the current
        // one, so each test has to select its own first.
        ctx->MakeCurrent();
    }

    // Adds an object named after its mesh. It is unlit and opaque by default, so the pixel a test
    // should read follows directly from the colour it passed in.
    SceneObject* Add(const char* mesh, Vec3 pos, Vec3 scale, Vec3 color, bool unlit = true,
                     float alpha = 1) {
        SceneObject* o = engine.scene().CreateObject(mesh);
        o->transform().SetLocalPosition(pos);
        o->transform().SetLocalScale(scale);
        Material m;
        m.color = color;
        m.unlit = unlit;
        m.alpha = alpha;
        o->AddComponent<MeshRenderer>(mesh, m);
        return o;
    }

    // A camera 6 units in front of the origin and a screen canvas (returned) under it.
    SceneObject* CameraAndCanvas(SceneObject** camera = nullptr) {
        SceneObject* cam = engine.scene().CreateObject("cam");
        cam->transform().SetLocalPosition(Vec3(0, 0, -6));
        cam->AddComponent<Camera>();
        if (camera) *camera = cam;
        SceneObject* canvas = engine.scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        return canvas;
    }
    // Plays one live frame; true when its picture changed and so was drawn.
    bool LiveFrameChanged(int w = kW, int h = kH) {
        // The engine steps first, so CollectFrame sees the scene and UI as they are after this
        // tick. CollectFrame decides whether anything differs, and DrawCollected runs only if it
        // does; nothing is read back, so image keeps its old pixels.
        engine.Frame(1.0f / 60.0f);
        ctx->BindTarget();
        const bool c = renderer->CollectFrame(engine, w, h);
        if (c) renderer->DrawCollected();
        return c;
    }

    // Renders one frame and reads it back; fails the test on a GL error.
    RenderStats Frame(const CameraView& cam, const UiDrawList* ui = nullptr) {
        // The engine is not stepped here: the scene is drawn as the test left it, through the
        // given view, so no Camera component is needed. Each call overwrites image, so pixels from
        // an earlier frame must be copied out before the next one.
        ctx->BindTarget();
        renderer->BeginFrame(kW, kH, Vec3(0, 0, 0));
        renderer->Render(engine.scene(), cam, engine.time().time);
        if (ui) renderer->RenderUi(*ui);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        auto ok = ctx->ReadPixels(image);
        EXPECT_TRUE(ok.ok()) << ok.error();
        // Covers the scene and the UI list together, as both were drawn since BeginFrame.
        return renderer->frameStats();
    }

    // Rows run from the top, four bytes to a pixel, and alpha is dropped. At(90, 160) reads from
    // byte (160 * 180 + 90) * 4 = 115560. There is no bounds check, so x and y must lie inside the
    // image.
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // The pixel a world point lands on (top-left origin).
    static Vec2 ToPixel(const CameraView& cam, Vec3 world) {
        // Projects to clip space, divides by w and scales to the viewport. GL counts y from the
        // bottom and the image from the top, hence the subtraction from kH. With Front() the
        // origin has ndc (0, 0) and lands on (90, 160). The point must be in front of the camera,
        // as w is a divisor.
        Vec4 c = cam.Projection() * cam.View() * Vec4(world, 1);
        Vec3 ndc = Vec3(c) / c.w;
        return Vec2((ndc.x * 0.5f + 0.5f) * float(cam.viewport.width) + float(cam.viewport.x),
                    float(kH) - ((ndc.y * 0.5f + 0.5f) * float(cam.viewport.height) +
                                 float(cam.viewport.y)));
    }
    // Fractions of a pixel are cut off, and the point must land inside the image because At does
    // not check.
    Rgb AtWorld(const CameraView& cam, Vec3 world) const {
        Vec2 p = ToPixel(cam, world);
        return At(int(p.x), int(p.y));
    }

    CameraView Front() const {
        return CameraView::LookAt(Vec3(0, 0, -6), Vec3(0), 40, {0, 0, kW, kH});
    }

    Engine engine;
    // Borrowed from the static map in GpuFor, like the renderer below; the fixture must not delete
    // them.
    EglOffscreen* ctx = nullptr;
    Renderer* renderer = nullptr;
    // The last picture read back. Inside this namespace the plain name means the pixel buffer; the
    // UI component has to be written engine::Image.
    Image image;
};

// The shaders are handed over first and asked about later: a fault still comes
// back as an error naming the program, the stage and the driver's words, and
// several programs can be started before any is finished.
TEST_P(GlRender, ABrokenShaderIsNamedWithTheDriversLog) {
    const char* vs =
        "layout(location = 0) in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
    const char* fs = "out vec4 oColor;\nvoid main() { oColor = vec4(1.0); }\n";
    struct Case {
        const char* vs;
        const char* fs;
        const char* error;  // "" when it links
    };
    const Case cases[] = {
        {vs, fs, ""},
        {"void main() { gl_Position = nothing; }\n", fs, "shader 'probe' (vertex): "},
        {vs, "out vec4 oColor;\nvoid main() { oColor = 1; }\n", "shader 'probe' (fragment): "},
        // Each stage compiles; they disagree on what passes between them.
        {"layout(location = 0) in vec3 aPos;\nout vec3 vTint;\n"
         "void main() { vTint = aPos; gl_Position = vec4(aPos, 1.0); }\n",
         "in vec4 vTint;\nout vec4 oColor;\nvoid main() { oColor = vTint; }\n",
         "shader 'probe' (link): "},
    };
    std::vector<PendingProgram> started;
    for (const Case& c : cases)
        started.push_back(PendingProgram::Start(GetParam(), "probe", c.vs, c.fs));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        auto p = started[i].Finish();
        if (!*cases[i].error) {
            ASSERT_TRUE(p.ok()) << p.error();
            EXPECT_NE(p.value().id(), 0u);
            continue;
        }
        ASSERT_FALSE(p.ok());
        EXPECT_EQ(p.error().rfind(cases[i].error, 0), 0u) << p.error();
        EXPECT_GT(p.error().size(), std::string(cases[i].error).size()) << "the driver's log";
    }
    EXPECT_FALSE(started[0].Finish().ok()) << "a program is finished once";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A start-up links only the programs its first frame draws with (plain rects
// go with the fill program when a rect fills: one program less); what the
// shader would discard whole links nothing; LinkShaders links the rest, one a
// call, and the same frame drawn then is the same picture.
TEST_P(GlRender, ProgramsLinkAtTheirFirstDrawOrOneACall) {
    UiRect rect;
    rect.rect = Vec4(10, 10, 60, 60);
    rect.color = Vec4(0, 1, 0, 1);
    rect.radius = 12;
    UiRect unseen = rect;  // neither draws a pixel
    unseen.color.w = 0;
    UiRect empty = rect;
    empty.fill = UiFill::Horizontal;
    empty.fillAmount = 0;
    UiRect half = empty;
    half.rect = Vec4(10, 100, 100, 40);
    half.fillAmount = 0.5f;
    struct Case {
        const char* what;
        std::vector<UiRect> rects;
    };
    const Case cases[] = {{"a plain rect, and two that show nothing", {rect, unseen, empty}},
                          {"a plain rect beside a filling one", {rect, half}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RendererConfig config;
        config.api = GetParam();
        auto fresh = Renderer::Create(config);
        ASSERT_TRUE(fresh.ok()) << fresh.error();
        Renderer& r = *fresh.value();
        const int all = r.shadersWaiting();
        EXPECT_EQ(all, 8);
        UiDrawList ui;
        for (const UiRect& x : c.rects) ui.AddRect(x);
        auto frame = [&](Image& out) {
            ctx->BindTarget();
            r.BeginFrame(kW, kH);
            r.RenderUi(ui);
            ASSERT_TRUE(ctx->ReadPixels(out).ok());
        };
        Image first;
        frame(first);
        EXPECT_EQ(r.shadersWaiting(), all - 1) << "one program drew the frame";

        int calls = 0;
        for (bool done = false; !done && calls < all; ++calls) {
            auto linked = r.LinkShaders();
            ASSERT_TRUE(linked.ok()) << linked.error();
            done = linked.value();
        }
        EXPECT_EQ(calls, all - 1);
        EXPECT_EQ(r.shadersWaiting(), 0);
        EXPECT_TRUE(r.shaderError().empty());
        frame(image);
        EXPECT_EQ(At(40, 40).g, 255);
        EXPECT_TRUE(first.rgba == image.rgba) << "drawn by other programs, the same picture";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Under an opaque UI rect over the whole frame (the start-up screen) the
// scene is not drawn; anything it would show through, or a dim that draws
// marked objects over itself, still draws it.
TEST_P(GlRender, AnOpaqueScreenOverTheWholeFrameHidesTheScene) {
    struct Case {
        const char* what;
        float alpha, radius, width;
        bool dim, sceneDrawn;
    };
    const Case cases[] = {{"opaque, whole frame", 1, 0, 1080, false, false},
                          {"see-through", 0.9f, 0, 1080, false, true},
                          {"rounded corners", 1, 40, 1080, false, true},
                          {"short of an edge", 1, 0, 1000, false, true},
                          {"a dim", 1, 0, 1080, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine fresh;
        SceneObject* box = fresh.scene().CreateObject("box");
        box->AddComponent<MeshRenderer>("cube", Material{});
        SceneObject* cam = fresh.scene().CreateObject("cam");
        cam->transform().SetLocalPosition(Vec3(0, 0, -6));
        cam->AddComponent<Camera>();
        SceneObject* canvas = fresh.scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* cover = fresh.scene().CreateObject("cover", &canvas->transform());
        cover->AddComponent<RectTransform>()->SetPinned(Vec2(0), Vec2(0), Vec2(c.width, 1920));
        engine::Image* img = cover->AddComponent<engine::Image>();
        img->color = Vec3(0, 0, 1);
        img->SetAlpha(c.alpha);
        img->cornerRadius = c.radius;
        img->dim = c.dim;
        fresh.Frame(1.0f / 60.0f);
        ctx->BindTarget();
        renderer->CollectFrame(fresh, kW, kH);
        const RenderStats s = renderer->DrawCollected();
        EXPECT_EQ(s.meshInstances > 0, c.sceneDrawn);
        ASSERT_TRUE(ctx->ReadPixels(image).ok());
        if (!c.sceneDrawn) {
            EXPECT_EQ(At(kW / 2, kH / 2).b, 255) << "the cover, not the cube";
        }
    }
}

TEST_P(GlRender, DrawsMeshesInTheirMaterialColourOverTheBackground) {
    Add("cube", Vec3(0), Vec3(1.5f), Vec3(0.9f, 0.2f, 0.1f));
    Frame(Front());
    Rgb c = At(kW / 2, kH / 2);
    // The channels are the material colour times 255: 0.9 gives 229.5, 0.2 gives 51 and 0.1 gives
    // 25.5. The margin of 3 absorbs rounding.
    EXPECT_NEAR(c.r, 230, 3);
    EXPECT_NEAR(c.g, 51, 3);
    EXPECT_NEAR(c.b, 25, 3);
    Rgb corner = At(2, 2);  // sky gradient: blue, not black
    EXPECT_GT(corner.b, 150);
    EXPECT_GT(corner.b, corner.r);
}

TEST_P(GlRender, LightingShadesFacesDifferently) {
    // A lit cube turned 45 degrees shows two side faces at different brightness.
    SceneObject* o = Add("cube", Vec3(0), Vec3(2), Vec3(0.8f), false);
    o->transform().SetLocalEulerAngles(Vec3(0, 45, 0));
    CameraView cam = Front();
    Frame(cam);
    // The turn puts a vertical edge of the cube at the centre column, so 20 pixels to either side
    // lie on different faces. Requiring both to be above 60 rules out a difference that comes from
    // one face being black.
    Rgb left = At(kW / 2 - 20, kH / 2), right = At(kW / 2 + 20, kH / 2);
    EXPECT_GT(std::abs(left.r - right.r), 10);
    EXPECT_GT(left.r, 60);
    EXPECT_GT(right.r, 60);
}

TEST_P(GlRender, CullsTheBackOfSingleSidedMeshes) {
    struct Case {
        const char* what;
        Vec3 eye;
        bool visible;
    };
    // The small z offset keeps the eye from being exactly above or below the target. There the
    // view would run along the Y axis, and a look-at with Y as its up vector has no sideways
    // direction.
    const Case cases[] = {{"from above", Vec3(0, 5, -0.01f), true},
                          {"from below", Vec3(0, -5, -0.01f), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine fresh;  // a new scene per case
        SceneObject* o = fresh.scene().CreateObject("plane");
        o->transform().SetLocalScale(Vec3(20, 1, 20));
        Material m;
        m.color = Vec3(0, 1, 0);
        m.unlit = true;
        o->AddComponent<MeshRenderer>("plane", m);
        ctx->BindTarget();
        renderer->BeginFrame(kW, kH);
        renderer->Render(fresh.scene(), CameraView::LookAt(c.eye, Vec3(0), 60, {0, 0, kW, kH}), 0);
        ASSERT_TRUE(ctx->ReadPixels(image).ok());
        Rgb p = At(kW / 2, kH / 2);
        // The comparison works both ways: pure green must appear from above and must not from
        // below. What shows instead of the plane is not checked, only printed on failure.
        EXPECT_EQ(p.g == 255 && p.r == 0, c.visible) << p.r << "," << p.g << "," << p.b;
    }
}

// The sky backdrop is left out only when the ground hides all of it: one
// quad, or pieces laid edge to edge (grass around a road slab).
TEST_P(GlRender, TheBackdropIsLeftOutOnlyWhereTheGroundHidesItWhole) {
    struct Piece {
        const char* mesh;
        Vec3 center, size;
    };
    const std::vector<Piece> wide{{"plane", Vec3(0), Vec3(200, 1, 200)}};
    // A 200-wide field around a 2 x 2 hole at the middle of the view.
    const std::vector<Piece> frame{{"plane", Vec3(0, 0, 50.5f), Vec3(200, 1, 99)},
                                   {"plane", Vec3(0, 0, -50.5f), Vec3(200, 1, 99)},
                                   {"plane", Vec3(-50.5f, 0, 0), Vec3(99, 1, 2)},
                                   {"plane", Vec3(50.5f, 0, 0), Vec3(99, 1, 2)}};
    std::vector<Piece> filled = frame;
    filled.push_back({"road", Vec3(0), Vec3(2, 1, 2)});
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        Vec3 eye;
        bool sky;  // the backdrop is drawn
        int x, y;  // where it shows then
    };
    const Case cases[] = {
        {"wide plane from above", wide, Vec3(0, 5, -3), false, 1, 1},
        {"small plane from above", {{"plane", Vec3(0), Vec3(2, 1, 2)}}, Vec3(0, 5, -3), true, 1, 1},
        {"wide plane from below", wide, Vec3(0, -5, -3), true, 1, 1},
        {"wide plane past the far plane", wide, Vec3(0, 150, -3), true, 1, 1},
        {"pieces around a slab", filled, Vec3(0, 5, -3), false, kW / 2, kH / 2},
        {"pieces around a hole", frame, Vec3(0, 5, -3), true, kW / 2, kH / 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine fresh;
        for (const Piece& p : c.pieces) {
            SceneObject* o = fresh.scene().CreateObject("piece");
            o->transform().SetLocalPosition(p.center);
            o->transform().SetLocalScale(p.size);
            Material m;
            m.color = Vec3(0, 1, 0);
            m.unlit = true;
            o->AddComponent<MeshRenderer>(p.mesh, m)->castShadow = false;
        }
        CameraView cam = CameraView::LookAt(c.eye, Vec3(0), 60, {0, 0, kW, kH});
        cam.farClip = 100;
        ctx->BindTarget();
        renderer->BeginFrame(kW, kH);
        const RenderStats s = renderer->Render(fresh.scene(), cam, 0);
        ASSERT_TRUE(ctx->ReadPixels(image).ok());
        const Rgb at = At(c.x, c.y);
        EXPECT_EQ(at.b > 150, c.sky) << at.r << "," << at.g << "," << at.b;
        const bool slab = std::any_of(c.pieces.begin(), c.pieces.end(),
                                      [](const Piece& p) { return std::string(p.mesh) == "road"; });
        EXPECT_EQ(s.drawCalls, (c.sky ? 1 : 0) + (slab ? 2 : 1));
    }
}

// Ground that stood still since the last frame is copied in from its own
// picture on a software GL, with the contact shadows when they stood still
// too: the frames show what drawing it would, a standing object in front of
// it still hides it, and what moves shows where it went from its first frame
// there. (The suite's target is multisampled, where
// nothing is copied; the single-sampled one here is where it is.)
TEST_P(GlRender, StillGroundLooksAsDrawnAndFollowsWhatMoves) {
    GLuint fbo = 0, rb[2] = {0, 0};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kW, kH);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    SceneObject* ground = Add("plane", Vec3(0), Vec3(20, 1, 20), Vec3(0, 0.8f, 0));
    ground->GetComponent<MeshRenderer>()->castShadow = false;
    SceneObject* mark = Add("disc", Vec3(-1, 0.01f, 0), Vec3(1), Vec3(0, 0, 1));
    SceneObject* cube = Add("cube", Vec3(1, 0.5f, 0), Vec3(1), Vec3(1, 0, 0));
    const CameraView cam = CameraView::LookAt(Vec3(0, 8, -4), Vec3(0), 50, {0, 0, kW, kH});
    image.width = kW;
    image.height = kH;
    auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        renderer->BeginFrame(kW, kH);
        const RenderStats s = renderer->Render(engine.scene(), cam, 0);
        renderer->EndFrame();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Rows bottom up, as the GL reads them; At and AtWorld only need them
        // the same way round frame after frame, so flip them once here.
        std::vector<std::uint8_t> rows(size_t(kW) * kH * 4);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        image.rgba.resize(rows.size());
        for (int y = 0; y < kH; ++y)
            std::copy_n(&rows[size_t(kH - 1 - y) * kW * 4], size_t(kW) * 4,
                        &image.rgba[size_t(y) * kW * 4]);
        return s;
    };
    const bool copies = renderer->softwareGl();
    std::vector<std::uint8_t> first;
    int firstCalls = 0;
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const RenderStats s = frame();
        if (f == 0) {
            first = image.rgba;
            firstCalls = s.drawCalls;
        } else {
            EXPECT_TRUE(image.rgba == first) << "a copied frame differs from the drawn one";
        }
        // The second frame draws the still picture, the third only copies
        // it: the plane, the disc and the cube's shadow (two passes) are not drawn.
        if (f == 2 && copies) {
            EXPECT_EQ(s.drawCalls, firstCalls - 4);
        }
    }
    EXPECT_EQ(AtWorld(cam, Vec3(-1, 0.01f, 0)).b, 255);
    EXPECT_EQ(AtWorld(cam, Vec3(1, 1.0f, -0.3f)).r, 255) << "the cube stands in front";
    // The mark and the cube move: each frame from then on shows them (and the
    // cube's shadow) in their new places only, as the first one drew them.
    mark->transform().SetLocalPosition(Vec3(-1, 0.01f, 2));
    cube->transform().SetLocalPosition(Vec3(2, 0.5f, 2));
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        frame();
        if (f == 0) first = image.rgba;
        EXPECT_TRUE(image.rgba == first) << "a copied frame differs from the drawn one";
        EXPECT_EQ(AtWorld(cam, Vec3(-1, 0.01f, 2)).b, 255);
        const Rgb old = AtWorld(cam, Vec3(-1, 0.01f, 0));
        EXPECT_TRUE(old.g > 150 && old.b == 0) << old.r << "," << old.g << "," << old.b;
        EXPECT_EQ(AtWorld(cam, Vec3(1, 1.0f, -0.3f)).g, 204) << "the cube has gone";
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(2, rb);
}

TEST_P(GlRender, ViewportLeavesBarsInTheClearColour) {
    Add("cube", Vec3(0), Vec3(1), Vec3(1));
    CameraView cam = Front();
    // The viewport is 160 rows high and starts at 80, which leaves 80 rows free above and below.
    // Row 4 is therefore in a bar, and row 160 is inside.
    cam.viewport = {0, kH / 4, kW, kH / 2};
    Frame(cam);
    // The inside sample is taken near the left edge, clear of the cube, so it reads the sky. That
    // also shows the sky is confined to the viewport while the clear covers the whole target.
    Rgb bar = At(kW / 2, 4), inside = At(2, kH / 2);
    EXPECT_EQ(bar.r + bar.g + bar.b, 0);
    EXPECT_GT(inside.b, 150);
}

TEST_P(GlRender, ContactShadowsDarkenTheGroundBesideCasters) {
    CameraView cam = CameraView::LookAt(Vec3(0, 8, -0.01f), Vec3(0), 40, {0, 0, kW, kH});
    // Builds the same scene in its own engine each time, so the only difference between the two
    // pixels is whether the box casts a shadow.
    auto ground = [&](bool cast) {
        Engine fresh;
        SceneObject* g = fresh.scene().CreateObject("ground");
        g->transform().SetLocalScale(Vec3(30, 1, 30));
        Material white;
        white.unlit = true;
        g->AddComponent<MeshRenderer>("plane", white);
        SceneObject* box = fresh.scene().CreateObject("box");
        box->transform().SetLocalPosition(Vec3(0, 0.5f, 0));
        box->AddComponent<MeshRenderer>("cube", white)->castShadow = cast;
        ctx->BindTarget();
        renderer->BeginFrame(kW, kH);
        renderer->Render(fresh.scene(), cam, 0);
        EXPECT_TRUE(ctx->ReadPixels(image).ok());
        // Just outside the box, on the side its shadow slides to.
        const Vec3 L = renderer->lighting().toLight;
        // Dropping y lays the light direction flat on the ground, and the minus sign points it
        // away from the light. A box one unit wide reaches 0.71 at its corners, so 0.9 is outside
        // it in any direction.
        Vec3 beside = glm::normalize(Vec3(-L.x, 0, -L.z)) * 0.9f;
        return AtWorld(cam, beside);
    };
    Rgb lit = ground(false), shaded = ground(true);
    EXPECT_EQ(lit.r, 255);
    EXPECT_LT(shaded.r, 235);
    EXPECT_GT(shaded.r, 120);  // soft, never black
}

// The page's canvas is composited by its alpha: after shadows gathered in
// alpha, transparent meshes and the UI, every pixel must still be opaque.
TEST_P(GlRender, EveryPixelEndsOpaque) {
    SceneObject* g = Add("plane", Vec3(0, -1, 0), Vec3(30, 1, 30), Vec3(1));
    g->GetComponent<MeshRenderer>()->castShadow = false;
    Add("cube", Vec3(0, -0.5f, 0), Vec3(1), Vec3(0.2f, 0.6f, 0.9f), false);
    Add("cube", Vec3(1, -0.5f, 0.5f), Vec3(1), Vec3(0.9f, 0.6f, 0.2f), false);
    Add("cube", Vec3(-1, 0, -1), Vec3(0.8f), Vec3(1, 0, 0), true, 0.5f);
    UiDrawList ui;
    UiRect r;
    r.rect = Vec4(10, 10, 80, 40);
    r.color = Vec4(0, 0, 0, 0.4f);
    ui.AddRect(r);
    const RenderStats s =
        Frame(CameraView::LookAt(Vec3(0, 4, -5), Vec3(0), 50, {0, 0, kW, kH}), &ui);
    EXPECT_GT(s.shadowBlobs, 0);
    int clear = 0;
    for (size_t i = 3; i < image.rgba.size(); i += 4) clear += image.rgba[i] != 255;
    EXPECT_EQ(clear, 0) << "pixels not opaque";
}

TEST_P(GlRender, TransparentMeshesBlendOverWhatIsBehind) {
    Add("cube", Vec3(0, 0, 2), Vec3(3), Vec3(1, 0, 0));
    // At z = -1 this cube is nearer to the camera at z = -6 than the red one. With alpha 0.5 the
    // result is half of each: 0.5 * 255 = 127.5 in both red and blue.
    Add("cube", Vec3(0, 0, -1), Vec3(1), Vec3(0, 0, 1), true, 0.5f);
    Frame(Front());
    Rgb c = At(kW / 2, kH / 2);
    EXPECT_NEAR(c.r, 128, 6);
    EXPECT_NEAR(c.b, 128, 6);
}

TEST_P(GlRender, InstancingKeepsDrawCallsFlatAsCarsAreAdded) {
    // Eight cars to a row, and eight parts to a car, all with the same default material. The eight
    // parts use five different meshes, since the wheel appears four times.
    auto build = [&](Engine& e, int cars) {
        for (int i = 0; i < cars; ++i) {
            SceneObject* root = e.scene().CreateObject("car");
            root->transform().SetLocalPosition(Vec3(float(i % 8) - 4, 0, float(i / 8)));
            for (const char* part :
                 {"car_body", "car_cabin", "wheel", "wheel", "wheel", "wheel", "seat", "arrow"}) {
                SceneObject* p = e.scene().CreateObject(part, &root->transform());
                p->AddComponent<MeshRenderer>(part, Material{});
            }
        }
    };
    CameraView cam = CameraView::LookAt(Vec3(0, 12, -8), Vec3(0, 0, 3), 60, {0, 0, kW, kH});
    Engine one, sixty;
    build(one, 1);
    build(sixty, 60);
    ctx->BindTarget();
    renderer->BeginFrame(kW, kH);
    // Both scenes are drawn in one frame. Render returns the numbers for its own call, while
    // frameStats adds up everything since BeginFrame, as the last check confirms.
    RenderStats a = renderer->Render(one.scene(), cam, 0);
    RenderStats b = renderer->Render(sixty.scene(), cam, 0);
    EXPECT_EQ(a.drawCalls, b.drawCalls);
    EXPECT_EQ(a.meshInstances, 8);
    // 60 cars times 8 parts.
    EXPECT_EQ(b.meshInstances, 480);
    EXPECT_EQ(b.triangles, a.triangles * 60);
    EXPECT_LT(b.drawCalls, 12);
    EXPECT_EQ(renderer->frameStats().drawCalls, a.drawCalls + b.drawCalls);
}

TEST_P(GlRender, BeltStripesFollowTheTextureOffset) {
    SceneObject* belt = Add("belt", Vec3(0), Vec3(2, 1, 6), Vec3(1), true);
    CameraView cam = CameraView::LookAt(Vec3(0, 9, -0.01f), Vec3(0), 50, {0, 0, kW, kH});
    // Draws a new frame on each call and returns the red channel down the centre column, over the
    // middle half of the picture (rows 80 to 239).
    auto column = [&]() {
        Frame(cam);
        std::vector<int> v;
        for (int y = kH / 4; y < 3 * kH / 4; ++y) v.push_back(At(kW / 2, y).r);
        return v;
    };
    std::vector<int> a = column();
    belt->GetComponent<MeshRenderer>()->textureOffset = Vec2(0, 0.05f);
    std::vector<int> b = column();
    int lo = 255, hi = 0, changed = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        lo = std::min(lo, a[i]);
        hi = std::max(hi, a[i]);
        // Counts a row only when it differs by more than 20, so small shading noise does not pass
        // for movement.
        changed += std::abs(a[i] - b[i]) > 20;
    }
    EXPECT_GT(hi - lo, 40);  // stripes are there
    EXPECT_GT(changed, 10);  // and they moved
}

TEST_P(GlRender, UiRectsRoundAndFill) {
    UiDrawList ui;
    UiRect full;
    // Rects are x, y, width, height in pixels from the top left. A radius of 30 is half the height
    // of 60, so the ends become half circles.
    full.rect = Vec4(10, 10, 100, 60);
    full.color = Vec4(0, 1, 0, 1);
    full.radius = 30;
    ui.AddRect(full);
    UiRect half = full;
    half.rect = Vec4(10, 100, 100, 60);
    half.radius = 0;
    half.fill = UiFill::Horizontal;
    half.fillAmount = 0.5f;
    ui.AddRect(half);
    UiRect radial = half;
    radial.rect = Vec4(10, 200, 100, 100);
    radial.fill = UiFill::Radial360;
    radial.fillAmount = 0.25f;  // the top-right quarter
    ui.AddRect(radial);
    RenderStats s = Frame(CameraView(Front()), &ui);
    auto green = [&](int x, int y) {
        Rgb p = At(x, y);
        return p.g > 230 && p.r < 30;
    };
    // The corner circle is centred on (40, 40), and (11, 11) is about 41 pixels from it, beyond
    // the radius of 30. The half fill covers x from 10 to 60, so 35 is green and 85 is not. The
    // radial one is centred on (60, 250), so only the sample at (85, 225) is in its top-right
    // quarter.
    EXPECT_TRUE(green(60, 40));
    EXPECT_FALSE(green(11, 11));  // rounded corner
    EXPECT_TRUE(green(35, 130));
    EXPECT_FALSE(green(85, 130));
    EXPECT_TRUE(green(85, 225));
    EXPECT_FALSE(green(35, 225));
    EXPECT_FALSE(green(85, 280));
    EXPECT_EQ(s.uiItems, 3);
}

TEST_P(GlRender, UiTextDrawsCrispGlyphs) {
    if (!renderer->font()) SKIP_OR_FAIL_ON_CI("no fonts");
    UiDrawList ui;
    UiTextStyle st;
    st.rect = Vec4(0, 0, kW, 160);
    st.size = 150;
    st.color = Vec4(1, 1, 1, 1);
    ui.AddText("H", st);
    Frame(Front(), &ui);
    // The crossbar of the H is white at the centre, the gaps beside it are not.
    Rgb bar = At(kW / 2, 80);
    EXPECT_GT(bar.r + bar.g + bar.b, 740);
    int white = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < kW; ++x) white += At(x, y).r > 250 && At(x, y).b > 250;
    // The area holds 180 * 160 = 28800 pixels, so the limits are about 7% and 42%. A missing glyph
    // falls below them, and a solid block goes above.
    EXPECT_GT(white, 2000);
    EXPECT_LT(white, 12000);
}

TEST_P(GlRender, UiTextShrinksToFitItsRect) {
    if (!renderer->font()) SKIP_OR_FAIL_ON_CI("no fonts");
    // Returns the first and last column with near-white ink on row 130, the middle of the rect.
    // Red has to be high as well as blue, so the blue sky is not taken for ink.
    auto inkWidth = [&](bool shrink) {
        UiDrawList ui;
        UiTextStyle st;
        st.rect = Vec4(40, 100, 100, 60);
        st.size = 40;
        st.shrinkToFit = shrink;
        ui.AddText("SHUFFLE 90", st);
        Frame(Front(), &ui);
        int lo = kW, hi = -1;
        for (int x = 0; x < kW; ++x)
            if (At(x, 130).r > 240 && At(x, 130).b > 240) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        return std::make_pair(lo, hi);
    };
    auto fitted = inkWidth(true), spilled = inkWidth(false);
    // The rect spans x from 40 to 140, and one extra pixel each side is allowed for soft edges.
    // Without shrinking the text must overrun the left edge, which proves that it was too wide to
    // begin with.
    EXPECT_GE(fitted.first, 39);
    EXPECT_LE(fitted.second, 141);
    EXPECT_LT(spilled.first, 35);
}

TEST_P(GlRender, SteadyFramesAllocateNothing) {
    if (!CARPARK_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocation counting is off under sanitizers";
    for (int i = 0; i < 30; ++i) {
        // Mixes the kinds of item a frame can hold: two meshes in turn, every fifth object half
        // transparent, and a text label on every seventh, laid out six to a row.
        SceneObject* o = Add(i % 2 ? "car_body" : "wheel", Vec3(float(i % 6) - 3, 0, float(i / 6)),
                             Vec3(0.8f), Vec3(0.5f), false, i % 5 == 0 ? 0.5f : 1.0f);
        if (i % 7 == 0) {
            auto* l = o->AddComponent<TextLabel>();
            l->text = "12";
        }
    }
    SceneObject* fx = engine.scene().CreateObject("fx");
    fx->AddComponent<ParticleEffect>()->style = "smoke";
    fx->GetComponent<ParticleEffect>()->Play();
    SceneObject* cam = engine.scene().CreateObject("cam");
    cam->transform().SetLocalPosition(Vec3(0, 8, -8));
    cam->transform().SetLocalEulerAngles(Vec3(45, 0, 0));
    cam->AddComponent<Camera>();
    // The engine's UI: a button with its label over a panel, and a coin counter.
    SceneObject* canvas = engine.scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto widget = [&](const char* name, Vec2 pos, Transform* parent) {
        SceneObject* w = engine.scene().CreateObject(name, parent);
        w->AddComponent<RectTransform>()->SetPinned(Vec2(0), pos, Vec2(400, 160));
        return w;
    };
    SceneObject* panel = widget("panel", Vec2(40, 40), &canvas->transform());
    // Qualified because the plain name would be the pixel buffer type of this namespace.
    panel->AddComponent<engine::Image>()->cornerRadius = 20;
    SceneObject* button = widget("button", Vec2(40, 300), &canvas->transform());
    button->AddComponent<engine::Image>();
    button->AddComponent<Button>();
    widget("label", Vec2(0), &button->transform())->AddComponent<Text>()->text = "SHUFFLE";
    widget("coins", Vec2(500, 40), &canvas->transform())->AddComponent<Text>()->text = "1,250";
    // Lives outside the lambda, so the same list is cleared and refilled in each frame instead of
    // being built anew inside the measured one.
    UiDrawList ui;
    auto frame = [&]() {
        engine.Frame(1.0f / 60.0f);  // the UI draw list is rebuilt once per engine frame
        ctx->BindTarget();
        renderer->BeginFrame(kW, kH);
        renderer->Render(engine);
        ui.Clear();
        UiTextStyle st;
        st.rect = Vec4(0, 0, 100, 40);
        ui.AddText("1,250", st);
        ui.AddRect(UiRect{});
        renderer->RenderUi(ui);
        renderer->RenderUi(engine);
    };
    // Two warm-up frames draw every kind of item once: the GL driver builds its
    // shader variants then, on this thread (see AllocCounter.h).
    frame();
    frame();
    // Read only after the warm-up, so buffers that grew in the first two frames are not counted.
    // Only what the third frame allocates shows up in the difference.
    std::size_t before = support::CountedAllocations();
    frame();
    EXPECT_EQ(support::CountedAllocations() - before, 0u);
    EXPECT_GT(renderer->frameStats().meshInstances, 20);
    // The four canvas items are the panel and button images and the two texts.
    EXPECT_EQ(renderer->frameStats().uiItems, 2 + 4);  // the list above, then the canvas
}

// A live loop draws only a changed picture: anything moved, any UI text changed,
// a new size; a frame where nothing moved is left standing (nothing drawn).
TEST_P(GlRender, OnlyAChangedPictureIsDrawnAgain) {
    SceneObject* box = Add("cube", Vec3(0), Vec3(1), Vec3(1, 0, 0));
    SceneObject* cam = nullptr;
    SceneObject* canvas = CameraAndCanvas(&cam);
    SceneObject* label = engine.scene().CreateObject("coins", &canvas->transform());
    label->AddComponent<RectTransform>()->SetPinned(Vec2(0), Vec2(10, 10), Vec2(200, 60));
    Text* coins = label->AddComponent<Text>();
    coins->text = "10";
    auto changed = [&](int w, int h) { return LiveFrameChanged(w, h); };
    // The result is ignored: the renderer is shared with other tests, so what it compares this
    // first frame with is not under this test's control. It only sets the starting point for the
    // next check.
    changed(kW, kH);
    EXPECT_FALSE(changed(kW, kH)) << "nothing moved";
    // A hundredth of a unit is enough to count as a change.
    box->transform().SetLocalPosition(Vec3(0.01f, 0, 0));
    EXPECT_TRUE(changed(kW, kH)) << "a moved object";
    EXPECT_FALSE(changed(kW, kH));
    coins->text = "11";
    EXPECT_TRUE(changed(kW, kH)) << "a new text";
    EXPECT_FALSE(changed(kW, kH));
    EXPECT_TRUE(changed(kW, kH - 2)) << "a new size";
    // The size stays at kH - 2, the one just drawn, so the camera is the only thing that differs.
    cam->transform().SetLocalPosition(Vec3(0, 0.1f, -6));
    EXPECT_TRUE(changed(kW, kH - 2)) << "a moved camera";
    // LiveFrameChanged does not look at GL errors itself, so this one check stands for all the
    // frames above.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Over a UI dim only the marked objects keep their colour; the UI drawn
// after the dim stays above them; without a dim a mark changes nothing.
TEST_P(GlRender, ADimDarkensAllButTheMarkedObjects) {
    SceneObject* marked = Add("cube", Vec3(-1, 0, 0), Vec3(1), Vec3(0.9f, 0.2f, 0.1f));
    Add("cube", Vec3(1, 0, 0), Vec3(1), Vec3(0.9f, 0.2f, 0.1f));
    marked->SetAboveDim(true);
    const CameraView cam = Front();
    // The centres of the two cubes' front faces, named by world x; AtWorld finds where they land
    // on the screen.
    const Vec3 left(-1, 0, -0.5f), right(1, 0, -0.5f);
    // The reference frame without UI. Its pixels are copied into bright and sky because the second
    // Frame overwrites image.
    Frame(cam);
    const Rgb bright = AtWorld(cam, left), sky = At(2, 2);
    EXPECT_NEAR(bright.r, 230, 3) << "no dim: the mark alone changes nothing";
    EXPECT_NEAR(AtWorld(cam, right).r, 230, 3);

    UiDrawList ui;
    UiRect dim;
    dim.rect = Vec4(0, 0, kW, kH);
    dim.color = Vec4(0, 0, 0, 0.5f);
    ui.AddDim(dim);
    UiRect badge;  // drawn after the dim, over the marked cube
    const Vec2 at = ToPixel(cam, left);
    // The badge covers rows from 20 to 16 above the centre of the face, so it leaves the pixel
    // that kept reads untouched. The sample at 18 above is in its middle.
    badge.rect = Vec4(at.x - 2, at.y - 20, 4, 4);
    badge.color = Vec4(0, 1, 0, 1);
    ui.AddRect(badge);
    Frame(cam, &ui);
    const Rgb kept = AtWorld(cam, left), dimmed = AtWorld(cam, right);
    EXPECT_NEAR(kept.r, bright.r, 3) << "the marked cube over the dim";
    // Black at alpha 0.5 halves what is below it, so 230 becomes 115.
    EXPECT_NEAR(dimmed.r, bright.r / 2, 4) << "the other one under it";
    EXPECT_NEAR(At(2, 2).b, sky.b / 2, 4) << "the background is dimmed too";
    const Rgb b = At(int(at.x), int(at.y - 18));
    EXPECT_TRUE(b.g > 230 && b.r < 30) << "UI after the dim stays above the marked cube";
}

TEST_P(GlRender, AChangedMarkIsDrawnAgain) {
    SceneObject* box = Add("cube", Vec3(0), Vec3(1), Vec3(1, 0, 0));
    SceneObject* canvas = CameraAndCanvas();
    // The dim has to be on screen for this test, because a mark alters the picture only when there
    // is something to be lifted above.
    SceneObject* shade = engine.scene().CreateObject("dim", &canvas->transform());
    shade->AddComponent<RectTransform>()->SetPinned(Vec2(0), Vec2(0), Vec2(1080, 1920));
    engine::Image* dim = shade->AddComponent<engine::Image>();
    dim->color = Vec3(0);
    dim->SetAlpha(0.5f);
    dim->dim = true;
    auto changed = [&] { return LiveFrameChanged(); };
    changed();
    EXPECT_FALSE(changed());
    box->SetAboveDim(true);
    // Nothing moved between the two frames, so the mark alone has to count as a change. The
    // unmarked case below checks the same in the other direction.
    EXPECT_TRUE(changed()) << "marked";
    EXPECT_FALSE(changed());
    box->SetAboveDim(false);
    EXPECT_TRUE(changed()) << "unmarked";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(GlRender, WithoutACameraDrawsNothingAndSaysSoOnce) {
    Add("cube", Vec3(0), Vec3(1), Vec3(1));
    // Has to exist before the first Render to see its message.
    log::Capture capture;
    ctx->BindTarget();
    renderer->BeginFrame(kW, kH);
    // This overload takes its view from the scene, unlike the one Frame uses, which is handed a
    // CameraView.
    EXPECT_EQ(renderer->Render(engine).drawCalls, 0);
    EXPECT_EQ(renderer->Render(engine).drawCalls, 0);
    int lines = 0;
    for (const auto& l : capture.lines) lines += l.find("Camera") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_P(GlRender, ScreenshotsRoundTripThroughPng) {
    Add("sphere", Vec3(0), Vec3(2), Vec3(0.2f, 0.6f, 1.0f), false);
    Frame(Front());
    // One file per process: ctest runs both APIs at once, and other checkouts share /tmp.
    const std::string path =
        ::testing::TempDir() + "carpark_render_shot_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(WritePng(path, image).ok());
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels gives RGBA whatever the file holds, so the bytes line up one to one
    // with image.rgba in the loop below.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    size_t differing = 0;
    for (size_t i = 0; i < image.rgba.size(); ++i) differing += data[i] != image.rgba[i];
    EXPECT_EQ(differing, 0u);
    // Top row first: the sky gradient is lighter at the bottom of the picture.
    EXPECT_LT(data[2], data[(size_t(h - 1) * size_t(w)) * 4 + 2] + 1);
    EXPECT_EQ(data[3], 255);  // opaque
    stbi_image_free(data);
    std::remove(path.c_str());
    // A path that cannot be opened must come back as an error result.
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", image).ok());
}

// With no atlas kept or built for its fonts, a renderer baking in steps draws
// its first frame's text as the whole atlas does, bakes the rest over the next
// frames, and keeps the atlas, so the next start loads it.
TEST_P(GlRender, AFontBakedInStepsDrawsItsFirstTextAsTheWholeAtlasDoes) {
    if (!renderer->font()) SKIP_OR_FAIL_ON_CI("no fonts");
    // The fonts under a path of their own and an empty cache: nothing kept or built matches.
    const std::string dir = ::testing::TempDir() + "carpark-font-steps-" +
                            std::to_string(getpid()) + "-" + std::to_string(int(GetParam()));
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/fonts' '" + dir +
                           "/cache' && cp '" + FindFontFile("", "DejaVuSans-Bold.ttf") + "' '" +
                           FindFontFile("", "DejaVuSans.ttf") + "' '" + dir + "/fonts/'")
                              .c_str()),
              0);
    const char* oldCache = std::getenv("XDG_CACHE_HOME");
    const std::string keptCache = oldCache ? oldCache : "";
    setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
    RendererConfig rc;
    rc.api = GetParam();
    rc.fontDirectory = dir + "/fonts";
    rc.fontInSteps = true;
    auto stepped = Renderer::Create(rc);
    ASSERT_TRUE(stepped.ok()) << stepped.error();
    EXPECT_EQ(stepped.value()->fontSource(), Renderer::FontSource::Baked);
    EXPECT_FALSE(stepped.value()->fontWhole());

    SceneObject* canvas = CameraAndCanvas();
    SceneObject* label = engine.scene().CreateObject("title", &canvas->transform());
    label->AddComponent<RectTransform>()->SetPinned(Vec2(0), Vec2(10, 60), Vec2(160, 120));
    Text* title = label->AddComponent<Text>();
    title->text = "Ag\xE2\x98\x85";
    title->fontSize = 90;
    title->bold = true;
    LiveFrameChanged();
    ASSERT_TRUE(ctx->ReadPixels(image).ok());
    const std::vector<std::uint8_t> whole = image.rgba;
    Renderer* own = renderer;
    renderer = stepped.value().get();
    EXPECT_TRUE(LiveFrameChanged());
    ASSERT_TRUE(ctx->ReadPixels(image).ok());
    EXPECT_TRUE(image.rgba == whole) << "the first frame's text is baked before it is drawn";
    EXPECT_FALSE(renderer->fontWhole());
    int frames = 1;
    while (!renderer->fontWhole() && frames < 1000) {
        EXPECT_FALSE(LiveFrameChanged()) << "the picture stands while the rest bakes";
        ++frames;
    }
    EXPECT_TRUE(renderer->fontWhole());
    EXPECT_GT(frames, 2);
    EXPECT_TRUE(renderer->font()->pixels() == own->font()->pixels());
    auto next = Renderer::Create(rc);
    ASSERT_TRUE(next.ok()) << next.error();
    EXPECT_EQ(next.value()->fontSource(), Renderer::FontSource::Kept);
    EXPECT_TRUE(next.value()->font()->pixels() == own->font()->pixels());
    renderer = own;
    if (oldCache)
        setenv("XDG_CACHE_HOME", keptCache.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
    std::system(("rm -rf '" + dir + "'").c_str());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Apis, GlRender, ::testing::Values(GlApi::Gl33Core, GlApi::Gles3),
                         [](const ::testing::TestParamInfo<GlApi>& info) {
                             // The returned text becomes the end of the test name, and names must
                             // be unique. Every value other than Gles3 is called Gl33, so a third
                             // API needs a branch of its own here.
                             return info.param == GlApi::Gles3 ? std::string("Gles3")
                                                               : std::string("Gl33");
                         });

}  // namespace
}  // namespace engine::render
