// carpark_levels_preview: a picture of a level as the player sees it, made
// offscreen (no display needed), for judging a layout by eye.
//   carpark_levels_preview LEVEL.json [--out shot.png] [--time S] [--script FILE] [--size WxH]
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/platform/Log.h"
#include "engine/render/EglOffscreen.h"
#include "engine/render/Renderer.h"
#include "tools/levelkit/Session.h"

#ifndef CARPARK_ASSETS_DIR
#define CARPARK_ASSETS_DIR "assets"
#endif

using namespace engine;

// Game first, picture second: the level is opened, advanced and scripted without any graphics,
// then one frame of the final state is drawn. Faults in the input (size, level, script) return 2
// and faults in drawing or writing return 1; the output path reaches stdout only on success.
int main(int argc, char** argv) {
    engine::log::SetMinimumLevel(engine::log::Level::Error);
    CLI::App cli{"carpark_levels_preview: render a level to a PNG"};
    std::string level, out = "preview.png", script, assets = CARPARK_ASSETS_DIR, size = "540x960";
    // The default leaves half a second to spare after the queue has formed.
    float time = 4.0f;
    bool board = false;
    cli.add_option("level", level, "the level file")->required();
    cli.add_option("--out", out, "the PNG to write");
    cli.add_option("--time", time,
                   "seconds of play before the picture (the queue forms in about 3.5)");
    cli.add_option("--script", script, "driver commands to run first (after --time)");
    cli.add_option("--size", size, "picture size, WxH");
    cli.add_option("--assets", assets, "the assets folder");
    cli.add_flag("--board", board, "keep only the board, for looking at many levels side by side");
    CLI11_PARSE(cli, argc, argv);
    int w = 0, h = 0;
    // Both numbers must convert, so "540x" gives one conversion and is refused, as is a zero or
    // negative side.
    if (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
        std::fprintf(stderr, "--size: expected WxH, got %s\n", size.c_str());
        return 2;
    }

    auto session = levelkit::LevelSession::OpenFile(assets, level, levelkit::IndexFor(level));
    if (!session.ok()) {
        std::fprintf(stderr, "%s: %s\n", level.c_str(), session.error().c_str());
        return 2;
    }
    // A reference into the session, which must therefore outlive every use of g, down to the
    // drawing.
    HeadlessGame& g = session.value()->game();
    g.Advance(time);
    if (!script.empty()) {
        std::ifstream in(script);
        std::ostringstream s;
        s << in.rdbuf();
        // Reading through rdbuf() leaves the state of `in` alone, so this catches a file that did
        // not open. An empty file sets the fail bit on `s` only and goes on as an empty script.
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", script.c_str());
            return 2;
        }
        auto r = levelkit::PlayScript(*session.value(), s.str());
        if (!r.ok()) {
            std::fprintf(stderr, "%s: %s\n", script.c_str(), r.error().c_str());
            return 2;
        }
    }

    render::OffscreenConfig oc;
    oc.width = w;
    oc.height = h;
    // The context comes before the renderer, since GL calls need a current context.
    auto ctx = render::EglOffscreen::Create(oc);
    if (!ctx.ok()) {
        std::fprintf(stderr, "preview: %s\n", ctx.error().c_str());
        return 1;
    }
    auto renderer = render::Renderer::Create({});
    if (!renderer.ok()) {
        std::fprintf(stderr, "preview: %s\n", renderer.error().c_str());
        return 1;
    }
    render::GlContext& gl = **ctx;
    render::Renderer& r = **renderer;
    gl.BindTarget();
    r.BeginFrame(gl.width(), gl.height());
    r.Render(g.engine());
    r.RenderUi(g.engine());
    r.Finish();
    render::Image img;
    if (auto ok = gl.ReadPixels(img); !ok) {
        std::fprintf(stderr, "preview: %s\n", ok.error().c_str());
        return 1;
    }
    if (board) {
        // The board fills the band between the slots and the booster buttons.
        const int top = int(img.height * 0.40f), bottom = int(img.height * 0.90f);
        render::Image cut;
        cut.width = img.width;
        cut.height = bottom - top;
        // Rows lie one after another at four bytes a pixel. At 540x960 the band is rows 384 to
        // 863: bytes 829440 up to 1866240, which is 480 rows of 2160 bytes. The size_t casts keep
        // the products out of int range limits.
        cut.rgba.assign(img.rgba.begin() + std::ptrdiff_t(size_t(top) * size_t(img.width) * 4),
                        img.rgba.begin() + std::ptrdiff_t(size_t(bottom) * size_t(img.width) * 4));
        img = std::move(cut);
    }
    if (auto ok = render::WritePng(out, img); !ok) {
        std::fprintf(stderr, "preview: %s\n", ok.error().c_str());
        return 1;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}
