#include "app/desktop/DesktopRuns.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/desktop/FramePacer.h"
#include "app/desktop/GameView.h"
#include "app/driver/Script.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/App.h"
#include "engine/render/EglOffscreen.h"
#include "engine/render/GlfwWindow.h"

namespace {

struct WindowInput {
    engine::PointerInput* pointer = nullptr;
    engine::AppServices* app = nullptr;
    double scaleX = 1, scaleY = 1;  // window coordinates -> framebuffer pixels
};

WindowInput* Input(GLFWwindow* w) {
    return static_cast<WindowInput*>(glfwGetWindowUserPointer(w));
}

engine::Vec2 Cursor(GLFWwindow* w) {
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    WindowInput* in = Input(w);
    return {float(x * in->scaleX), float(y * in->scaleY)};
}

}  // namespace

int RunWindow(const DesktopOptions& o) {
    engine::render::WindowConfig wc;
    wc.width = o.width;
    wc.height = o.height;
    auto window = engine::render::GlfwWindow::Create(wc);
    if (!window.ok()) {
        std::fprintf(stderr,
                     "carpark: cannot open a window (%s); on a machine without a display use "
                     "--screenshot FILE.png\n",
                     window.error().c_str());
        return 2;
    }
    engine::render::GlfwWindow& win = *window.value();
    auto view = GameView::Create(win.api());
    if (!view.ok()) {
        std::fprintf(stderr, "carpark: %s\n", view.error().c_str());
        return 2;
    }

    HeadlessOptions go = o.game;
    go.screen = {win.width(), win.height()};
    go.configureEngine = UseDeviceAudio;
    go.recordEvents = !o.stateFile.empty();  // only the state file reads them
    auto created = HeadlessGame::Create(go);
    if (!created.ok()) {
        std::fprintf(stderr, "carpark: %s\n", created.error().c_str());
        return 2;
    }
    HeadlessGame& game = *created.value();

    WindowInput input{&game.engine().pointer(), &game.engine().app()};
    GLFWwindow* handle = win.handle();
    glfwSetWindowUserPointer(handle, &input);
    glfwSetMouseButtonCallback(handle, [](GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        engine::Vec2 p = Cursor(w);
        if (action == GLFW_PRESS)
            Input(w)->pointer->Press(p);
        else if (action == GLFW_RELEASE)
            Input(w)->pointer->Release(p);
    });
    glfwSetCursorPosCallback(
        handle, [](GLFWwindow* w, double, double) { Input(w)->pointer->Move(Cursor(w)); });
    glfwSetKeyCallback(handle, [](GLFWwindow* w, int key, int, int action, int) {
        if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) glfwSetWindowShouldClose(w, GLFW_TRUE);
    });
    glfwSetWindowFocusCallback(
        handle, [](GLFWwindow* w, int focused) { Input(w)->app->NotifyFocus(focused != 0); });

    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
    };
    FramePacer pacer;
    auto last = Clock::now();
    const auto start = last;
    double sinceState = 1;
    while (!win.ShouldClose() && !game.engine().app().quitRequested) {
        // Minimised, nothing shows: wait for events (the game still runs, slowly) instead
        // of spinning through frames nobody sees.
        const bool hidden = win.iconified();
        if (hidden)
            win.WaitEvents(0.1);
        else
            win.PollEvents();
        int ww = 0, wh = 0;
        glfwGetWindowSize(handle, &ww, &wh);
        const int fw = win.width(), fh = win.height();
        if (ww > 0 && wh > 0) {
            input.scaleX = double(fw) / ww;
            input.scaleY = double(fh) / wh;
        }
        ResizeGame(game, fw, fh);

        auto now = Clock::now();
        pacer.Begin(ms(now), game.engine().app().targetFrameRate);
        double real = std::chrono::duration<double>(now - last).count();
        last = now;
        // A stall (a dragged window, a breakpoint) must not jump the game ahead.
        float dt = float(real > 0.1 ? 0.1 : real);
        game.engine().Frame(dt, real);
        if (!hidden && fw > 0 && fh > 0) {
            view.value()->Draw(game, fw, fh);
            win.Present();
        }

        if (!o.stateFile.empty() && (sinceState += real) >= 1.0) {
            sinceState = 0;
            std::ofstream(o.stateFile + ".tmp") << game.StateJson() << "\n";
            std::rename((o.stateFile + ".tmp").c_str(), o.stateFile.c_str());
        }
        if (o.quitAfter > 0 && std::chrono::duration<double>(now - start).count() > o.quitAfter)
            break;
        // Where the swap did not wait for the display, the frame ended early.
        if (double wait = pacer.WaitMs(ms(Clock::now())); wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
    }
    return 0;
}

int RunScreenshot(const DesktopOptions& o) {
    engine::render::OffscreenConfig oc;
    oc.width = o.width;
    oc.height = o.height;
    auto ctx = engine::render::EglOffscreen::Create(oc);
    if (!ctx.ok()) {
        std::fprintf(stderr, "carpark: cannot render offscreen: %s\n", ctx.error().c_str());
        return 2;
    }
    auto view = GameView::Create(ctx.value()->api());
    if (!view.ok()) {
        std::fprintf(stderr, "carpark: %s\n", view.error().c_str());
        return 2;
    }
    HeadlessOptions go = o.game;
    go.screen = {o.width, o.height};
    auto created = HeadlessGame::Create(go);
    if (!created.ok()) {
        std::fprintf(stderr, "carpark: %s\n", created.error().c_str());
        return 2;
    }
    HeadlessGame& game = *created.value();
    if (!o.script.empty()) {
        std::ifstream in(o.script);
        if (!in && o.script != "-") {
            std::fprintf(stderr, "carpark: cannot read script %s\n", o.script.c_str());
            return 2;
        }
        std::ostringstream out;
        int rc = o.script == "-" ? RunScript(game, std::cin, out, std::cerr)
                                 : RunScript(game, in, out, std::cerr);
        if (rc != 0) return rc;
        std::fputs(out.str().c_str(), stdout);
    }
    ctx.value()->BindTarget();
    view.value()->Draw(game, o.width, o.height);
    engine::render::Image image;
    auto read = ctx.value()->ReadPixels(image);
    if (!read.ok()) {
        std::fprintf(stderr, "carpark: %s\n", read.error().c_str());
        return 2;
    }
    auto written = engine::render::WritePng(o.screenshot, image);
    if (!written.ok()) {
        std::fprintf(stderr, "carpark: %s\n", written.error().c_str());
        return 2;
    }
    return 0;
}
