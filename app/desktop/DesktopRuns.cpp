#include "app/desktop/DesktopRuns.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/FramePacer.h"
#include "app/desktop/GameView.h"
#include "app/driver/Script.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/App.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Reachability.h"
#include "engine/render/EglOffscreen.h"
#include "engine/render/GlfwWindow.h"

namespace {

struct WindowInput {
    engine::PointerInput* pointer = nullptr;
    engine::AppServices* app = nullptr;
    double scaleX = 1, scaleY = 1;  // window coordinates -> framebuffer pixels
    bool replaying = false;         // a script drives the pointer: clicks would change its game
    bool redraw = true;             // the window system lost the picture: draw even if unchanged
    bool back = false;              // Escape was pressed; the game hears it between frames
};

// The desktop's clipboard, through the window (X11 and Wayland serve it from there).
class WindowClipboard final : public engine::Clipboard {
  public:
    explicit WindowClipboard(GLFWwindow* window) : window_(window) {}
    bool Copy(const std::string& text) override {
        copied = text;
        glfwSetClipboardString(window_, text.c_str());
        return true;
    }

  private:
    GLFWwindow* window_;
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
    std::ifstream scriptFile;
    std::istream* script = nullptr;
    if (!o.script.empty()) {
        auto opened = OpenScript(o.script, scriptFile);
        if (!opened.ok()) {
            std::fprintf(stderr, "carpark: %s\n", opened.error().c_str());
            return 2;
        }
        script = opened.value();
    }
    engine::render::WindowConfig wc;
    wc.width = o.width;
    wc.height = o.height;
    wc.samples = 0;  // the renderer multisamples itself, only where the GL is not software
    wc.fitWorkArea = o.fitScreen;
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
    go.asyncAnalyticsCheck = true;  // the window's check answers from a worker thread
    go.screen = {win.width(), win.height()};
    go.configureEngine = [&win](engine::Engine& e) {
        UseDeviceAudio(e);
        e.SetApp(std::make_unique<DesktopAppServices>());
        e.SetClipboard(std::make_unique<WindowClipboard>(win.handle()));
        e.SetReachability(std::make_unique<engine::InterfaceReachability>());
    };
    go.recordEvents = !o.stateFile.empty() || script;  // only these read them
    auto created = HeadlessGame::Create(go);
    if (!created.ok()) {
        std::fprintf(stderr, "carpark: %s\n", created.error().c_str());
        return 2;
    }
    HeadlessGame& game = *created.value();
    engine::AppServices& app = game.engine().app();

    WindowInput input{&game.engine().pointer(), &app};
    GLFWwindow* handle = win.handle();
    glfwSetWindowUserPointer(handle, &input);
    glfwSetMouseButtonCallback(handle, [](GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT || Input(w)->replaying) return;
        engine::Vec2 p = Cursor(w);
        if (action == GLFW_PRESS)
            Input(w)->pointer->Press(p);
        else if (action == GLFW_RELEASE)
            Input(w)->pointer->Release(p);
    });
    glfwSetCursorPosCallback(handle, [](GLFWwindow* w, double, double) {
        if (!Input(w)->replaying) Input(w)->pointer->Move(Cursor(w));
    });
    glfwSetKeyCallback(handle, [](GLFWwindow* w, int key, int, int action, int) {
        if (key != GLFW_KEY_ESCAPE || action != GLFW_PRESS) return;
        // A replay takes no input: Escape leaves it at once, as closing the window would.
        if (Input(w)->replaying)
            glfwSetWindowShouldClose(w, GLFW_TRUE);
        else
            Input(w)->back = true;
    });
    glfwSetWindowIconifyCallback(handle, [](GLFWwindow* w, int iconified) {
        Input(w)->app->NotifyFocus(iconified == 0);
        Input(w)->redraw = true;
    });
    glfwSetWindowRefreshCallback(handle, [](GLFWwindow* w) { Input(w)->redraw = true; });
    // An unfocused window still shows the game; the reminders are rebuilt all the same.
    glfwSetWindowFocusCallback(
        handle, [](GLFWwindow* w, int focused) { Input(w)->app->NotifyInputFocus(focused != 0); });

    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
    };
    const auto start = Clock::now();
    auto nextState = start;
    FramePacer pacer;
    int fw = 0, fh = 0;
    bool hidden = false, stop = false;
    // The window's events and size for the next frame, which starts here.
    auto takeEvents = [&] {
        // Minimised, nothing shows: wait for events (the game still runs, slowly) instead
        // of spinning through frames nobody sees.
        hidden = win.iconified();
        if (hidden)
            win.WaitEvents(0.1);
        else
            win.PollEvents();
        int ww = 0, wh = 0;
        glfwGetWindowSize(handle, &ww, &wh);
        fw = win.width();
        fh = win.height();
        if (ww > 0 && wh > 0) {
            input.scaleX = double(fw) / ww;
            input.scaleY = double(fh) / wh;
        }
        ResizeGame(game, fw, fh);
        const auto now = Clock::now();
        stop =
            win.ShouldClose() || app.quitRequested ||
            (o.quitAfter > 0 && std::chrono::duration<double>(now - start).count() > o.quitAfter);
        pacer.Begin(ms(now), app.targetFrameRate);
    };
    // After every frame of a script, and after each step of live play: show the
    // picture if it changed (an unchanged one stays on screen, costing nothing),
    // keep to the frame rate, take the next events.
    auto present = [&] {
        if (stop) return;  // closing: what is left of a replay's wait runs unseen
        if (!hidden && fw > 0 && fh > 0) {
            if (view.value()->DrawIfChanged(game, fw, fh, input.redraw)) win.Present();
            input.redraw = false;
        }
        game.framesDrawn = view.value()->framesDrawn();
        if (!o.stateFile.empty() && Clock::now() >= nextState) {
            nextState = Clock::now() + std::chrono::seconds(1);
            std::ofstream(o.stateFile + ".tmp") << game.StateJson() << "\n";
            std::rename((o.stateFile + ".tmp").c_str(), o.stateFile.c_str());
        }
        // Where the swap did not wait for the display (or nothing was drawn), the frame
        // ended early.
        if (double wait = pacer.WaitMs(ms(Clock::now())); wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
        takeEvents();
    };
    game.engine().onRender = present;
    takeEvents();

    // A script plays first, on the driver's fixed frames, so a recorded solution replays
    // exactly as it was recorded; then the board is the player's.
    int status = 0;
    if (script) {
        input.replaying = true;
        status = RunScript(game, *script, std::cout, std::cerr, [&] { return stop; });
        input.replaying = false;
        if (o.quitAfterScript) stop = true;
    }
    // Live play: as many fixed frames as the wall clock needs, so a slow display never
    // slows the game, then one picture.
    game.engine().onRender = nullptr;
    auto last = Clock::now();
    while (!stop) {
        const auto now = Clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        if (input.back) {
            input.back = false;
            game.Back();  // closes the topmost popup, or asks "Quit the game?"
        }
        game.engine().Step(real);
        present();
    }
    return status;
}

int RunScreenshot(const DesktopOptions& o) {
    engine::render::OffscreenConfig oc;
    oc.width = o.width;
    oc.height = o.height;
    oc.samples = std::max(1, o.screenshotSamples);
    auto ctx = engine::render::EglOffscreen::Create(oc);
    if (!ctx.ok()) {
        std::fprintf(stderr, "carpark: cannot render offscreen: %s\n", ctx.error().c_str());
        return 2;
    }
    auto view = GameView::Create(ctx.value()->api(), o.screenshotSamples > 1 ? -1 : 0);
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
        std::ifstream file;
        auto in = OpenScript(o.script, file);
        if (!in.ok()) {
            std::fprintf(stderr, "carpark: %s\n", in.error().c_str());
            return 2;
        }
        std::ostringstream out;
        if (int rc = RunScript(game, *in.value(), out, std::cerr); rc != 0) return rc;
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
