// One frame of the busiest level (or an empty frame: clear and end) drawn
// offscreen at 720 x 1280, repeated, for the figures that do not depend on
// the machine's load: the fragments that reach the framebuffer per pixel
// (overdraw, counted by the GL) and, run under callgrind with
// --toggle-collect=DrawFrames, the instructions of the frames alone.
// bench/frame_figures.py runs it for two builds side by side.
// With --moving the level's recording taps its first three cars and every
// counted frame is one game frame later, so cars drive and nothing drawn
// before can be reused: the frame a player waits on while the board moves.
//   frame_figures [--empty] [--moving] [--meshes] [--level N] [--frames K] [--size WxH]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/desktop/GameView.h"
#include "app/driver/HeadlessGame.h"
#include "engine/platform/Log.h"
#include "engine/render/EglOffscreen.h"
#include "engine/render/GL.h"
#include "engine/render/SceneCollector.h"
#include "game/GameManager.h"
#include "tools/levelkit/LevelCars.h"

namespace {

struct Figures {
    double fragments = 0;  // samples passed over all frames
    engine::render::RenderStats stats;  // of the last frame
};

Figures Frames(GameView& view, HeadlessGame& game, engine::render::GlContext& ctx, int w, int h,
               int frames, bool empty) {
    Figures f;
    GLuint query = 0;
    glGenQueries(1, &query);
    engine::render::Renderer& r = view.renderer();
    for (int i = 0; i < frames; ++i) {
        ctx.BindTarget();
        glBeginQuery(GL_SAMPLES_PASSED, query);
        if (empty) {
            r.BeginFrame(w, h);
            r.EndFrame();
        } else {
            f.stats = view.Draw(game, w, h);
        }
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint passed = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &passed);  // waits for the frame
        f.fragments += passed;
    }
    glDeleteQueries(1, &query);
    return f;
}

// The first frames make the GL's shader variants: not counted.
__attribute__((noinline)) void WarmUp(GameView& view, HeadlessGame& game,
                                      engine::render::GlContext& ctx, int w, int h, bool empty) {
    Frames(view, game, ctx, w, h, 2, empty);
}

// Kept out of line: callgrind counts this function's instructions (and the
// GL's under it) and nothing else.
__attribute__((noinline)) Figures DrawFrames(GameView& view, HeadlessGame& game,
                                             engine::render::GlContext& ctx, int w, int h,
                                             int frames, bool empty) {
    return Frames(view, game, ctx, w, h, frames, empty);
}

// Plays the level's recording up to its third tap and a moment on, so the
// first cars are on their way.
bool StartDriving(HeadlessGame& game, const std::string& assets, int level) {
    char name[64];
    std::snprintf(name, sizeof name, "/levels/solutions/level_%03d.txt", level);
    std::ifstream in(assets + name);
    if (!in) {
        std::fprintf(stderr, "frame_figures: --moving needs %s%s\n", assets.c_str(), name);
        return false;
    }
    int taps = 0;
    for (std::string line; taps < 3 && std::getline(in, line);) {
        int car = 0;
        if (std::sscanf(line.c_str(), "tap car %d", &car) == 1) {
            if (auto ok = game.TapCar(car); !ok) {
                std::fprintf(stderr, "frame_figures: %s\n", ok.error().c_str());
                return false;
            }
            game.Advance(0.3f);
            ++taps;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    engine::log::SetMinimumLevel(engine::log::Level::Error);
    bool empty = false, meshes = false, moving = false;
    int level = 0, frames = 10, w = 720, h = 1280;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--empty")) {
            empty = true;
        } else if (!std::strcmp(argv[i], "--moving")) {
            moving = true;
        } else if (!std::strcmp(argv[i], "--meshes")) {
            meshes = true;
        } else if (!std::strcmp(argv[i], "--level") && more) {
            level = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--frames") && more) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--size") && more &&
                   std::sscanf(argv[++i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
        } else {
            std::fprintf(stderr,
                         "usage: frame_figures [--empty] [--moving] [--meshes] [--level N] [--frames K] [--size WxH]\n");
            return 2;
        }
    }
    engine::render::OffscreenConfig oc;
    oc.width = w;
    oc.height = h;
    oc.samples = 1;  // the renderer multisamples itself where it should, like the window
    auto ctx = engine::render::EglOffscreen::Create(oc);
    if (!ctx.ok()) {
        std::fprintf(stderr, "frame_figures: %s\n", ctx.error().c_str());
        return 1;
    }
    auto view = GameView::Create(ctx.value()->api());
    HeadlessOptions o;
    o.assetsDir = CARPARK_ASSETS_DIR;
    if (const char* a = std::getenv("CARPARK_ASSETS")) o.assetsDir = a;
    o.screen = {w, h};
    auto g = HeadlessGame::Create(o);
    if (!view.ok() || !g.ok()) {
        std::fprintf(stderr, "frame_figures: %s\n",
                     (!view.ok() ? view.error() : g.error()).c_str());
        return 1;
    }
    HeadlessGame& game = *g.value();
    GameManager* gm = game.scene().game;
    gm->currentLevel = level > 0 ? level : levelkit::BusiestLevel(game.assets());
    gm->SpawnLevel();
    game.Advance(4.0f);
    if (meshes) {
        // Where the triangles come from: instances and triangles per mesh.
        engine::render::MeshLibrary library;
        engine::render::SceneCollector collector;
        engine::render::DrawList list;
        const auto camera = engine::render::CameraView::FromCamera(*game.scene().camera, w, h);
        collector.Collect(game.engine().scene(), camera, game.engine().time().time, library,
                          nullptr, {}, list);
        for (int id = 0; id < library.count(); ++id) {
            const size_t n = list.solid[size_t(id)].size() + list.ground[size_t(id)].size();
            if (n)
                std::printf("%-20s %4zu x %5d triangles\n", library.mesh(id).name.c_str(), n,
                            library.mesh(id).triangleCount());
        }
    }
    if (moving && !StartDriving(game, o.assetsDir, gm->currentLevel)) return 1;
    WarmUp(*view.value(), game, *ctx.value(), w, h, empty);
    Figures f;
    if (moving) {
        // One game frame between counted frames, outside what callgrind counts.
        for (int i = 0; i < frames; ++i) {
            game.AdvanceFrames(1);
            const Figures one = DrawFrames(*view.value(), game, *ctx.value(), w, h, 1, empty);
            f.fragments += one.fragments;
            f.stats = one.stats;
        }
    } else {
        f = DrawFrames(*view.value(), game, *ctx.value(), w, h, frames, empty);
    }
    std::printf(
        "{\"level\": %d, \"empty\": %s, \"moving\": %s, \"frames\": %d, \"size\": [%d, %d], "
        "\"fragmentsPerPixel\": %.3f, \"drawCalls\": %d, \"instances\": %d, \"triangles\": %d}\n",
        gm->currentLevel, empty ? "true" : "false", moving ? "true" : "false", frames, w, h,
        f.fragments / (double(frames) * w * h), f.stats.drawCalls, f.stats.meshInstances,
        f.stats.triangles);
    return 0;
}
