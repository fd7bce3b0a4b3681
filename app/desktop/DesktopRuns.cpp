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
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/App.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Reachability.h"
#include "engine/render/EglOffscreen.h"
#include "engine/render/GlfwWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "ui/kit/UiKit.h"

namespace {

struct WindowInput {
    engine::PointerInput* pointer = nullptr;
    engine::AppServices* app = nullptr;
    double scaleX = 1, scaleY = 1;  // window coordinates -> framebuffer pixels
    bool replaying = false;         // a script drives the pointer: clicks would change its game
    bool redraw = true;             // the window system lost the picture: draw even if unchanged
    bool back = false;              // Escape was pressed; the game hears it between frames
    bool skip = false;              // a link's replay is to end now (Escape or Skip)
    // A link's replay: its Skip button (null: none) on its game's UI.
    const engine::RectTransform* skipButton = nullptr;
    const engine::UISystem* ui = nullptr;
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

// "Watching a replay" over a link's replay, with its Skip button, as the page shows it.
const engine::RectTransform* AddReplayBanner(HeadlessGame& game) {
    engine::SceneObject* screen = game.engine().scene().FindPath("PlayScreen");
    if (!screen) return nullptr;
    engine::Transform* canvas = &screen->transform();
    engine::Image* band =
        uikit::Image("replayBanner", canvas, {0.5f, 0}, {0, 250}, {760, 120}, uikit::kInk, 60);
    band->raycastTarget = false;
    uikit::Text("label", band->transform(), {0.5f, 0.5f}, {-110, 0}, {460, 90}, "Watching a replay",
                44, {1, 1, 1});
    engine::Button* skip = uikit::Button("skipButton", band->transform(), {0.5f, 0.5f}, {245, 0},
                                         {220, 90}, uikit::kGrey, "Skip", 40);
    // The window hit-tests Skip itself: a replayed tap under it must still reach its car.
    if (auto* look = skip->gameObject()->GetComponent<engine::Image>()) look->raycastTarget = false;
    return skip->gameObject()->GetComponent<engine::RectTransform>();
}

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

    WindowInput input;
    GLFWwindow* handle = win.handle();
    glfwSetWindowUserPointer(handle, &input);
    glfwSetMouseButtonCallback(handle, [](GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        engine::Vec2 p = Cursor(w);
        WindowInput* in = Input(w);
        if (in->replaying) {
            // Only the replay's Skip takes a click: any other would change its game.
            if (action == GLFW_PRESS && in->skipButton &&
                in->ui->CanvasToScreen(in->skipButton->CanvasRect()).Contains(p))
                in->skip = true;
            return;
        }
        if (action == GLFW_PRESS)
            in->pointer->Press(p);
        else if (action == GLFW_RELEASE)
            in->pointer->Release(p);
    });
    glfwSetCursorPosCallback(handle, [](GLFWwindow* w, double, double) {
        if (!Input(w)->replaying) Input(w)->pointer->Move(Cursor(w));
    });
    glfwSetKeyCallback(handle, [](GLFWwindow* w, int key, int, int action, int) {
        if (key != GLFW_KEY_ESCAPE || action != GLFW_PRESS) return;
        WindowInput* in = Input(w);
        // A replay takes no input: Escape skips a link's replay (the player's game
        // follows) and leaves a script's at once, as closing the window would.
        if (in->replaying && in->skipButton)
            in->skip = true;
        else if (in->replaying)
            glfwSetWindowShouldClose(w, GLFW_TRUE);
        else
            in->back = true;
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
    bool hidden = false, stop = false, failed = false;
    HeadlessGame* live = nullptr;  // the game on screen: a link's replay, then the player's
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
        ResizeGame(*live, fw, fh);
        const auto now = Clock::now();
        stop =
            win.ShouldClose() || live->engine().app().quitRequested ||
            (o.quitAfter > 0 && std::chrono::duration<double>(now - start).count() > o.quitAfter);
        pacer.Begin(ms(now), live->engine().app().targetFrameRate);
    };
    // After every frame of a script, and after each step of live play: show the
    // picture if it changed (an unchanged one stays on screen, costing nothing),
    // keep to the frame rate, take the next events.
    auto present = [&] {
        if (stop || input.skip) return;  // closing: what is left of a replay's wait runs unseen
        if (!hidden && fw > 0 && fh > 0) {
            if (view.value()->DrawIfChanged(*live, fw, fh, input.redraw)) win.Present();
            input.redraw = false;
            if (!failed && !view.value()->failure().empty()) {
                // A program that does not link leaves part of every picture out.
                std::fprintf(stderr, "carpark: %s\n", view.value()->failure().c_str());
                failed = stop = true;
            }
        }
        live->framesDrawn = view.value()->framesDrawn();
        if (!o.stateFile.empty() && Clock::now() >= nextState) {
            nextState = Clock::now() + std::chrono::seconds(1);
            std::ofstream(o.stateFile + ".tmp") << live->StateJson() << "\n";
            std::rename((o.stateFile + ".tmp").c_str(), o.stateFile.c_str());
        }
        // Where the swap did not wait for the display (or nothing was drawn), the frame
        // ended early.
        if (double wait = pacer.WaitMs(ms(Clock::now())); wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
        takeEvents();
    };

    // A link's replay first, on a profile of its own in memory (no progress, coins
    // or records of the player's), silent as in the page; then the player's game.
    int status = 0;
    if (!o.replayScript.empty()) {
        HeadlessOptions ro;
        ro.assetsDir = o.game.assetsDir;
        ro.levelsDir = o.game.levelsDir;
        ro.seed = o.game.seed;
        ro.startLevel = o.replayLevel;
        ro.screen = {win.width(), win.height()};
        ro.configureEngine = [](engine::Engine& e) {
            e.SetApp(std::make_unique<DesktopAppServices>());
        };
        auto watched = HeadlessGame::Create(ro);
        if (!watched.ok()) {
            std::fprintf(stderr, "carpark: %s\n", watched.error().c_str());
            return 2;
        }
        live = watched.value().get();
        input.pointer = &live->engine().pointer();
        input.app = &live->engine().app();
        input.skipButton = AddReplayBanner(*live);
        input.ui = &live->engine().ui();
        input.replaying = true;
        live->engine().onRender = present;
        takeEvents();
        std::istringstream replay(o.replayScript);
        status = RunScript(
            *live, replay, std::cout, std::cerr, [&] { return stop || input.skip; }, "replay");
        input.replaying = false;
        input.skip = false;
        input.skipButton = nullptr;
        live->engine().onRender = nullptr;
        live = nullptr;
        if (stop) return failed ? 2 : status;
        // The replay's engine goes first: the player's becomes the current one.
        watched.value().reset();
        input.redraw = true;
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
    go.playReady = [v = view.value().get()] { return v->shadersLinked(); };
    auto created = HeadlessGame::Create(go);
    if (!created.ok()) {
        std::fprintf(stderr, "carpark: %s\n", created.error().c_str());
        return 2;
    }
    HeadlessGame& game = *created.value();
    live = &game;
    input.pointer = &game.engine().pointer();
    input.app = &game.engine().app();
    game.engine().onRender = present;
    takeEvents();

    // A script plays first, on the driver's fixed frames, so a recorded solution replays
    // exactly as it was recorded; then the board is the player's.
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
    return failed ? 2 : status;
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
    if (!o.replayScript.empty()) {
        // A link's replay pictured at its end, on its own profile in memory.
        go.startLevel = o.replayLevel;
        go.dataDir.clear();
    }
    auto created = HeadlessGame::Create(go);
    if (!created.ok()) {
        std::fprintf(stderr, "carpark: %s\n", created.error().c_str());
        return 2;
    }
    HeadlessGame& game = *created.value();
    if (!o.replayScript.empty()) {
        std::istringstream replay(o.replayScript);
        std::ostringstream out;
        if (int rc = RunScript(game, replay, out, std::cerr, {}, "replay"); rc != 0) return rc;
        std::fputs(out.str().c_str(), stdout);
    } else if (!o.script.empty()) {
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
    // Twice, as the window draws a board that stood still since the frame
    // before: a software GL then copies the still ground in, and the picture
    // shows that path.
    for (int pass = 0; pass < 2; ++pass) {
        ctx.value()->BindTarget();
        view.value()->Draw(game, o.width, o.height);
    }
    if (!view.value()->failure().empty()) {
        std::fprintf(stderr, "carpark: %s\n", view.value()->failure().c_str());
        return 2;
    }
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
