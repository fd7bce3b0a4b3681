// carpark in the browser: the desktop's game (HeadlessGame drawn by GameView)
// on the page's canvas, one frame per animation frame up to the target frame
// rate (a faster screen skips some), drawn only when the picture changed.
// Touches and the mouse come from the HTML5 events (the built-in GLFW turns a
// touch into a press at the previous cursor position); the canvas is kept at
// the page's size times the device pixel ratio, at most 2 and lower while the
// frames are slow (RenderScale), and the camera refits its 9:16 picture when
// that changes.
//
// For tests the page gets window.carparkState() (the driver's state object),
// window.carparkScreenPoint(i) (car i's centre in CSS pixels) and
// window.carparkButtonPoint(path) (where a press of that button goes, CSS pixels)
// window.carparkCarTarget(i) (car i's tap target and outline, CSS pixels) and
// window.carparkTextSizes() (every text drawn, its size in CSS pixels) and
// window.carparkHintTiming() (the hint's search timed, for bench/page_hint.mjs).
//
// An address ending in #replay=CODE plays that replay first, on a throwaway
// in-memory profile of its own, then starts the player's game; its end state
// is left in window.carparkReplayResult.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/desktop/FramePacer.h"
#include "app/desktop/GameView.h"
#include "app/desktop/RenderScale.h"
#include "app/driver/HeadlessGame.h"
#include "app/driver/ReplayLink.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/openal/OpenALAudioBackend.h"
#include "engine/platform/App.h"
#include "engine/platform/Log.h"
#include "engine/platform/web/LocalStorageRecordStore.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/render/GlfwWindow.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/GameManager.h"
#include "game/HintBooster.h"
#include "game/PlayRules.h"
#include "rules/Hint.h"

// Sizes the canvas's drawing buffer to its CSS box times the device pixel ratio
// (at most 2: a phone's 3 costs more than twice the pixels for little to see)
// times `scale`, and writes [pixel width, pixel height, css left, css top, css
// width, css height, then the safe-area insets top, right, bottom, left in css].
// Browser.setCanvasSize keeps the built-in GLFW's idea of the size in step.
// clang-format off
EM_JS(void, carpark_fit_canvas, (double* out, double scale), {
    var c = Module.canvas;
    var r = c.getBoundingClientRect();
    var dpr = Math.min(window.devicePixelRatio || 1, 2) * scale;
    var w = Math.max(1, Math.round(r.width * dpr)), h = Math.max(1, Math.round(r.height * dpr));
    if (c.width !== w || c.height !== h) Browser.setCanvasSize(w, h);
    var o = out >> 3;
    HEAPF64[o] = w;
    HEAPF64[o + 1] = h;
    HEAPF64[o + 2] = r.left;
    HEAPF64[o + 3] = r.top;
    HEAPF64[o + 4] = Math.max(1, r.width);
    HEAPF64[o + 5] = Math.max(1, r.height);
    // The notch and home bar: env(safe-area-inset-*) read through a hidden probe.
    var s = document.getElementById('carpark-safe-area');
    if (!s) {
        s = document.createElement('div');
        s.id = 'carpark-safe-area';
        s.style.cssText = 'position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;' +
            'padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
            'env(safe-area-inset-bottom) env(safe-area-inset-left)';
        document.body.appendChild(s);
    }
    var cs = getComputedStyle(s);
    HEAPF64[o + 6] = parseFloat(cs.paddingTop) || 0;
    HEAPF64[o + 7] = parseFloat(cs.paddingRight) || 0;
    HEAPF64[o + 8] = parseFloat(cs.paddingBottom) || 0;
    HEAPF64[o + 9] = parseFloat(cs.paddingLeft) || 0;
});
// clang-format on

// Browsers start audio suspended until a gesture; resuming must happen inside one.
// clang-format off
EM_JS(void, carpark_resume_audio, (), {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
        var ctx = AL.contexts[id];
        if (ctx && ctx.audioCtx && ctx.audioCtx.state === 'suspended') ctx.audioCtx.resume();
    }
});
// clang-format on

// Whether the WebGL context is a software rasteriser (SwiftShader, llvmpipe):
// there every MSAA sample is paid for on the CPU. Browsers name the GL only
// through the debug extension, where they offer it.
// clang-format off
EM_JS(int, carpark_software_gl, (), {
    var gl = typeof GLctx !== 'undefined' ? GLctx : null;
    if (!gl) return 0;
    var ext = gl.getExtension('WEBGL_debug_renderer_info');
    var name = String(gl.getParameter(ext ? ext.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    return /swiftshader|llvmpipe|softpipe|software/i.test(name) ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, carpark_page_event, (const char* name, const char* detail), {
    var f = Module[UTF8ToString(name)];
    if (typeof f === 'function') f(UTF8ToString(detail));
});
// clang-format on

// clang-format off
EM_JS(void, carpark_expose, (), {
    window.carparkState = function() { return JSON.parse(UTF8ToString(_carpark_state_json())); };
    window.carparkScreenPoint = function(i) { return JSON.parse(UTF8ToString(_carpark_screen_point_json(i))); };
    window.carparkCarTarget = function(i) { return JSON.parse(UTF8ToString(_carpark_car_target_json(i))); };
    window.carparkTextSizes = function() { return JSON.parse(UTF8ToString(_carpark_text_sizes_json())); };
    window.carparkHintTiming = function() { return JSON.parse(UTF8ToString(_carpark_hint_timing_json())); };
    window.carparkButtonPoint = function(path) {
        var n = lengthBytesUTF8(path) + 1, p = _malloc(n);
        stringToUTF8(path, p, n);
        var r = JSON.parse(UTF8ToString(_carpark_button_point_json(p)));
        _free(p);
        return r;
    };
});
// clang-format on

// The replay's code from the address, once (the fragment is dropped, so a reload
// plays the player's own game); null without one. The caller frees it.
// clang-format off
EM_JS(char*, carpark_take_replay_link, (), {
    var h = String(location.hash);
    if (h.indexOf('replay=') < 0) return 0;
    history.replaceState(null, document.title, location.pathname + location.search);
    var n = lengthBytesUTF8(h) + 1, p = _malloc(n);
    stringToUTF8(h, p, n);
    return p;
});
// clang-format on

// The "Watching a replay" label and its Skip button, over the canvas.
// clang-format off
EM_JS(void, carpark_replay_banner, (int show), {
    var b = document.getElementById('carpark-replay');
    if (!show) { if (b) b.remove(); return; }
    if (b) return;
    b = document.createElement('div');
    b.id = 'carpark-replay';
    b.style.cssText = 'position:fixed;left:50%;top:calc(env(safe-area-inset-top) + 12px);transform:translateX(-50%);' +
        'display:flex;gap:12px;align-items:center;padding:8px 14px;border-radius:20px;z-index:10;' +
        'background:rgba(0,0,0,0.6);color:#fff;font:bold 16px sans-serif';
    var label = document.createElement('span');
    label.textContent = 'Watching a replay';
    var skip = document.createElement('button');
    skip.id = 'carpark-replay-skip';
    skip.textContent = 'Skip';
    skip.style.cssText = 'font:bold 16px sans-serif;padding:4px 12px;border-radius:14px;border:0';
    skip.onclick = function() { _carpark_skip_replay(); };
    b.appendChild(label);
    b.appendChild(skip);
    document.body.appendChild(b);
});
// clang-format on

// A short note over the game (a refused replay link); also in the console.
// clang-format off
EM_JS(void, carpark_toast, (const char* text), {
    var t = UTF8ToString(text);
    console.warn(t);
    var d = document.createElement('div');
    d.className = 'carpark-toast';
    d.textContent = t;
    d.style.cssText = 'position:fixed;left:50%;bottom:calc(env(safe-area-inset-bottom) + 24px);' +
        'transform:translateX(-50%);max-width:80%;padding:10px 16px;border-radius:12px;z-index:10;' +
        'background:rgba(0,0,0,0.75);color:#fff;font:15px sans-serif;text-align:center;pointer-events:none';
    document.body.appendChild(d);
    setTimeout(function() { d.remove(); }, 5000);
});
// clang-format on

// clang-format off
EM_JS(void, carpark_replay_ended, (const char* state), {
    window.carparkReplayResult = JSON.parse(UTF8ToString(state));
});
// clang-format on

// Tests play a replay faster than the wall clock: window.carparkReplaySpeed.
// clang-format off
EM_JS(double, carpark_replay_speed, (), {
    var s = Number(window.carparkReplaySpeed);
    return s > 0 ? s : 1;
});
// clang-format on

// The font atlas an earlier visit kept (the page read it from the browser's
// storage before the game's script ran) into the file the renderer loads; 1
// when there was one.
// clang-format off
EM_JS(int, carpark_restore_atlas, (const char* path), {
    var bytes = Module.carparkStoredAtlas;
    Module.carparkStoredAtlas = null;
    if (!bytes) return 0;
    try {
        FS.writeFile(UTF8ToString(path), new Uint8Array(bytes));
        return 1;
    } catch (e) {
        console.warn('carpark: the stored font atlas is not used: ' + e.message);
        return 0;
    }
});
// clang-format on

// The atlas this visit baked, from the renderer's file to the browser's storage.
// clang-format off
EM_JS(void, carpark_keep_atlas, (const char* path), {
    if (typeof Module.carparkKeepAtlas !== 'function') return;
    try {
        Module.carparkKeepAtlas(FS.readFile(UTF8ToString(path)));
    } catch (e) {
        console.warn('carpark: the font atlas is not kept: ' + e.message);
    }
});
// clang-format on

namespace {

// The hint's search share of one of the page's frames, in positions.
constexpr long kHintPositionsPerFrame = 1000;

// A replay being watched: its game and where it is in the taps.
struct Watching {
    std::unique_ptr<HeadlessGame> game;
    Replay replay;
    size_t next = 0;  // the next tap
    long wait = 0;    // frames before it (or, after the last tap, before the end)
    double owed = 0;  // fixed frames the wall clock asks for
    bool skipped = false;
};

struct Page {
    std::unique_ptr<engine::render::GlfwWindow> window;
    std::unique_ptr<GameView> view;
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<Watching> watching;             // before `game` exists
    engine::DeferredAudioBackend* audio = nullptr;  // owned by the game's engine
    int width = 0, height = 0;                      // drawing buffer, device pixels
    double left = 0, top = 0;                       // canvas box, CSS pixels
    double toPixelX = 1, toPixelY = 1;
    double dpr = 0;
    engine::Vec4 insets{0};  // safe-area insets, device pixels
    bool refit = true;
    long touch = -1;  // the touch that drives the pointer; others are ignored
    double lastMs = 0;
    FramePacer pacer;
    RenderScale scale;
    double lastDrawnMs = -1;  // when the previous callback that drew began
    bool shownFrame = false;
    bool atlasToKeep = false;  // baked here: kept in the browser's storage once whole
    std::string reply;         // keeps the last string handed to JS alive
};

Page* g_page = nullptr;  // lives as long as the tab

// The game on the canvas: the replay while one plays, else the player's.
HeadlessGame* Live() {
    if (g_page->watching) return g_page->watching->game.get();
    return g_page->game.get();
}

engine::PointerInput& Pointer() {
    return g_page->game->engine().pointer();
}

engine::Vec2 ToScreen(double clientX, double clientY) {
    return {float((clientX - g_page->left) * g_page->toPixelX),
            float((clientY - g_page->top) * g_page->toPixelY)};
}

void Fit(Page& p) {
    double box[10];
    carpark_fit_canvas(box, p.scale.scale());
    p.width = int(box[0]);
    p.height = int(box[1]);
    p.left = box[2];
    p.top = box[3];
    p.toPixelX = box[0] / box[4];
    p.toPixelY = box[1] / box[5];
    p.dpr = emscripten_get_device_pixel_ratio();
    p.refit = false;
    p.insets = engine::Vec4(float(box[6] * p.toPixelY), float(box[7] * p.toPixelX),
                            float(box[8] * p.toPixelY), float(box[9] * p.toPixelX));
    if (HeadlessGame* g = Live()) {
        ResizeGame(*g, p.width, p.height);
        g->engine().ui().SetSafeInsets(p.insets);
    }
}

const EmscriptenTouchPoint* Tracked(const EmscriptenTouchEvent* e) {
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged && e->touches[i].identifier == g_page->touch)
            return &e->touches[i];
    return nullptr;
}

bool StillDown(const EmscriptenTouchEvent* e, long id) {
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].identifier == id) return true;
    return false;
}

// Inside a gesture: the audio context is made here, so the browser lets it run
// at once (one made earlier starts suspended, with a console warning).
void OpenAudio() {
    if (g_page->audio) g_page->audio->Open();
    carpark_resume_audio();  // a context the browser suspended since (a phone call)
}

// Lets go of the followed touch far off the picture, so it clicks nothing.
void DropTouch() {
    if (g_page->touch < 0) return;
    Pointer().Release(engine::Vec2(-1e6f, -1e6f));
    g_page->touch = -1;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    if (!g_page->game) return EM_TRUE;  // a replay takes no input
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        // The end of the followed touch may never have come (a system gesture, an app
        // switch): the browser lists every finger still down, and it is not among them.
        if (g_page->touch >= 0 && !StillDown(e, g_page->touch)) DropTouch();
        if (g_page->touch < 0) {
            for (int i = 0; i < e->numTouches; ++i) {
                if (!e->touches[i].isChanged) continue;
                g_page->touch = e->touches[i].identifier;
                Pointer().Press(ToScreen(e->touches[i].clientX, e->touches[i].clientY));
                break;
            }
        }
    } else if (const EmscriptenTouchPoint* t = Tracked(e)) {
        engine::Vec2 at = ToScreen(t->clientX, t->clientY);
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            Pointer().Move(at);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
            Pointer().Release(at);
            g_page->touch = -1;
        } else {
            DropTouch();
        }
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) OpenAudio();  // touchend counts as a gesture
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (!g_page->game) return EM_FALSE;  // a replay takes no input
    engine::Vec2 at = ToScreen(e->clientX, e->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        Pointer().Move(at);
        return EM_FALSE;
    }
    if (e->button != 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        OpenAudio();
        Pointer().Press(at);
    } else {
        Pointer().Release(at);
    }
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    g_page->refit = true;
    return EM_FALSE;
}

EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void*) {
    g_page->refit = true;
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!Live()) return EM_FALSE;
    if (e->hidden) DropTouch();  // some browsers never end a touch held while the tab hides
    Live()->engine().app().NotifyFocus(!e->hidden);
    return EM_FALSE;
}

int Fail(const std::string& why);
bool StartGame(Page& p);

// One fixed frame of the replay, as the driver's `advance` and `tap car` run them.
void StepReplay(Watching& w) {
    if (w.wait > 0) {
        w.game->Advance(w.game->engine().config().frameDelta);
        --w.wait;
        return;
    }
    if (w.next >= w.replay.taps.size()) {
        w.skipped = true;  // played to its end
        return;
    }
    auto tapped = w.game->TapCar(w.replay.taps[w.next].car);
    if (!tapped.ok()) {
        carpark_toast(("This replay does not fit this game: " + tapped.error()).c_str());
        w.skipped = true;
        return;
    }
    ++w.next;
    w.wait = w.next < w.replay.taps.size() ? w.replay.taps[w.next].frames : w.replay.tailFrames;
}

// The replay's frames for this callback; at its end (or Skip) the player's game
// takes over, on the profile the replay never touched.
void PlayReplay(Page& p, double real) {
    Watching& w = *p.watching;
    const double speed = carpark_replay_speed();
    // A tab back from the background catches up only a little.
    w.owed = std::min(w.owed + real * 60.0 * speed, 8.0 * speed);
    while (!w.skipped && w.owed >= 1) {
        StepReplay(w);
        w.owed -= 1;
    }
    if (!w.skipped) {
        p.view->DrawIfChanged(*w.game, p.width, p.height);
        if (!p.view->failure().empty()) {
            emscripten_cancel_main_loop();
            Fail(p.view->failure());
        }
        return;
    }
    carpark_replay_ended(w.game->StateJson().c_str());
    carpark_replay_banner(0);
    // The replay's engine goes first: the player's becomes the current one.
    p.watching.reset();
    if (!StartGame(p)) emscripten_cancel_main_loop();
}

void Frame() {
    Page& p = *g_page;
    if (p.watching) {
        const double now = emscripten_get_now();
        if (!p.pacer.Begin(now, p.watching->game->engine().app().targetFrameRate)) return;
        if (p.refit || emscripten_get_device_pixel_ratio() != p.dpr) Fit(p);
        const double real = (now - p.lastMs) / 1000.0;
        p.lastMs = now;
        PlayReplay(p, real);
        if (!p.shownFrame) {
            p.shownFrame = true;
            carpark_page_event("carparkFirstFrame", "");
        }
        return;
    }
    const double now = emscripten_get_now();
    // A 90-144 Hz screen calls back more often than the game asked for; a skipped
    // callback keeps the last picture on the canvas.
    if (!p.pacer.Begin(now, p.game->engine().app().targetFrameRate)) return;
    if (p.refit || emscripten_get_device_pixel_ratio() != p.dpr) Fit(p);
    const double real = (now - p.lastMs) / 1000.0;
    p.lastMs = now;
    // The search walks positions several times slower here than natively, and a
    // step of 4,000 now and then took longer than a whole frame (docs/performance.md).
    // The play scene is built behind the loading bar: set once it is there.
    if (HintBooster::Instance && HintBooster::Instance->positionsPerFrame != kHintPositionsPerFrame)
        HintBooster::Instance->positionsPerFrame = kHintPositionsPerFrame;
    // As many fixed frames as the wall clock needs: a slow phone plays at the same
    // pace. A tab back from the background catches up only a little.
    p.game->engine().Step(real);
    // The canvas keeps showing the last picture while nothing in it changes.
    const bool drew = p.view->DrawIfChanged(*p.game, p.width, p.height);
    if (!p.view->failure().empty()) {
        // A program that does not link leaves part of every picture out.
        emscripten_cancel_main_loop();
        Fail(p.view->failure());
        return;
    }
    p.game->framesDrawn = p.view->framesDrawn();
    if (drew && p.lastDrawnMs >= 0 &&
        p.scale.FrameDrawn(now - p.lastDrawnMs, p.game->engine().app().targetFrameRate))
        p.refit = true;
    p.lastDrawnMs = drew ? now : -1;
    if (p.atlasToKeep && p.view->renderer().fontWhole()) {
        p.atlasToKeep = false;
        carpark_keep_atlas(engine::render::FontAtlasCacheFile().c_str());
    }
    if (p.game->engine().app().quitRequested) {
        // A page cannot close its tab: the game stops and says so.
        emscripten_cancel_main_loop();
        carpark_page_event("carparkQuit", "");
        return;
    }
    if (!p.shownFrame) {
        p.shownFrame = true;
        carpark_page_event("carparkFirstFrame", "");
    }
}

int Fail(const std::string& why) {
    engine::log::Error(why);
    carpark_page_event("carparkFailed", why.c_str());
    return 1;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void carpark_skip_replay() {
    if (g_page->watching) g_page->watching->skipped = true;
}

EMSCRIPTEN_KEEPALIVE const char* carpark_state_json() {
    if (!Live()) return "null";
    g_page->reply = Live()->StateJson();
    return g_page->reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* carpark_button_point_json(const char* path) {
    if (!Live()) return "null";
    auto at = Live()->ButtonScreenPoint(path);
    if (!at.ok()) return "null";
    char text[96];
    std::snprintf(text, sizeof text, "{\"x\":%.2f,\"y\":%.2f}",
                  g_page->left + double(at.value().x) / g_page->toPixelX,
                  g_page->top + double(at.value().y) / g_page->toPixelY);
    g_page->reply = text;
    return g_page->reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* carpark_screen_point_json(int index) {
    if (!Live() || !Live()->car(index)) return "null";
    engine::Vec2 s = Live()->CarScreenPoint(index);
    char text[96];
    std::snprintf(text, sizeof text, "{\"x\":%.2f,\"y\":%.2f}",
                  g_page->left + double(s.x) / g_page->toPixelX,
                  g_page->top + double(s.y) / g_page->toPixelY);
    g_page->reply = text;
    return g_page->reply.c_str();
}

// Car i's tap target and its bare outline, CSS pixels.
EMSCRIPTEN_KEEPALIVE const char* carpark_car_target_json(int index) {
    if (!Live() || !Live()->car(index)) return "null";
    const Page& p = *g_page;
    auto css = [&p](engine::Rect r, char* out, size_t n) {
        std::snprintf(out, n, "{\"x\":%.2f,\"y\":%.2f,\"width\":%.2f,\"height\":%.2f}",
                      p.left + r.x / p.toPixelX, p.top + r.y / p.toPixelY, r.width / p.toPixelX,
                      r.height / p.toPixelY);
    };
    char target[128], outline[128], text[300];
    css(Live()->CarTapTarget(index), target, sizeof target);
    css(Live()->CarTapTarget(index, true), outline, sizeof outline);
    std::snprintf(text, sizeof text, "{\"target\":%s,\"outline\":%s}", target, outline);
    g_page->reply = text;
    return g_page->reply.c_str();
}

// The hint's search timed in this WebAssembly, on the board in play (a quiet
// moment): the whole search from here as the booster asks it, then a long one
// (the board made harder until the search walks far) in the booster's
// per-frame steps, each step timed. Milliseconds; for bench/page_hint.mjs.
EMSCRIPTEN_KEEPALIVE const char* carpark_hint_timing_json() {
    if (!g_page->game) return "null";
    const double r0 = emscripten_get_now();
    auto read = ReadPlayRules(g_page->game->scene());
    const double readMs = emscripten_get_now() - r0;
    if (!read.ok()) {
        g_page->reply = nlohmann::json{{"error", read.error()}}.dump();
        return g_page->reply.c_str();
    }
    const rules::Puzzle& puzzle = read.value().puzzle;
    const rules::Board& board = read.value().board;
    double t0 = emscripten_get_now();
    const rules::Hint whole = rules::FindHint(puzzle, board, HintBooster::kPositionLimit);
    const double wholeMs = emscripten_get_now() - t0;

    // A long search: the queue reversed, and a board a search cannot win but
    // can wander far in (eight slots and, at the queue's head, a passenger no
    // car takes: the search runs to its limit); the longer of the two is kept.
    struct Long {
        double ms = 0, startMs = 0, longest = 0;
        int steps = 0;
        rules::Hint answer;
    } hardest;
    const long step = HintBooster::Instance ? HintBooster::Instance->positionsPerFrame
                                            : HintBooster::kPositionsPerFrame;
    for (int variant = 0; variant < 2; ++variant) {
        rules::Puzzle harder = puzzle;
        rules::Board from = board;
        std::reverse(harder.queue.begin(), harder.queue.end());
        if (variant == 1) {
            harder.queue.insert(harder.queue.begin(), 1000);
            harder.slots = rules::kMaxSlots;
            from = rules::StartBoard(harder);
        }
        rules::HintSearch search;
        Long run;
        double t = emscripten_get_now();
        search.Start(harder, from, HintBooster::kPositionLimit);
        run.startMs = emscripten_get_now() - t;
        for (bool done = false; !done;) {
            t = emscripten_get_now();
            done = search.Step(step);
            const double ms = emscripten_get_now() - t;
            run.longest = std::max(run.longest, ms);
            run.ms += ms;
            ++run.steps;
        }
        run.answer = search.answer();
        if (run.answer.positions > hardest.answer.positions) hardest = run;
    }
    const char* kinds[] = {"searching", "proven", "nowin", "guess"};
    auto kind = [&kinds](const rules::Hint& h) { return kinds[int(h.kind) & 3]; };
    g_page->reply = nlohmann::json{
        {"level", g_page->game->scene().game->currentLevel},
        {"readMs", readMs},
        {"whole", {{"ms", wholeMs}, {"positions", whole.positions}, {"kind", kind(whole)}}},
        {"long",
         {{"ms", hardest.ms},
          {"startMs", hardest.startMs},
          {"positions", hardest.answer.positions},
          {"kind", kind(hardest.answer)},
          {"steps", hardest.steps},
          {"longestStepMs", hardest.longest},
          {"positionsPerStep",
           step}}}}.dump();
    return g_page->reply.c_str();
}

// Every text drawn now as the page draws it (after wrapping and shrinking),
// its em size in CSS pixels: the UI's and the labels standing on the board.
EMSCRIPTEN_KEEPALIVE const char* carpark_text_sizes_json() {
    if (!g_page->game || !g_page->view || !g_page->view->renderer().font()) return "null";
    const Page& p = *g_page;
    const engine::render::FontAtlas& font = *p.view->renderer().font();
    engine::Engine& e = p.game->engine();
    engine::UISystem& ui = e.ui();
    const float cssPerUnit = ui.scale() / float(p.toPixelX);
    nlohmann::json out = nlohmann::json::array();
    std::string scratch;
    for (engine::Graphic* g : ui.DrawList()) {
        const auto* t = dynamic_cast<const engine::Text*>(g);
        if (!t || !t->isActiveAndEnabled() || t->alpha() <= 0.002f || t->text.empty()) continue;
        const engine::RectTransform* rt = t->rectTransform();
        if (!rt) continue;
        engine::render::TextStyle st;
        st.font = t->bold ? engine::render::kFontBold : engine::render::kFontRegular;
        st.size = t->fontSize * std::abs(rt->CanvasScale().y);
        engine::render::FitText(font, t->text, st, rt->CanvasRect().width, t->wrap, scratch);
        out.push_back({{"text", t->text}, {"css", st.size * cssPerUnit}});
    }
    if (const engine::Camera* cam = p.game->scene().camera) {
        const float cap = font.metrics(engine::render::kFontBold).capHeight;
        for (const auto& o : e.scene().objects()) {
            const auto* l = o->GetComponent<engine::TextLabel>();
            if (!l || !o->activeInHierarchy() || l->text.empty()) continue;
            const engine::Vec3 at = o->transform().position();
            const float px =
                std::abs(cam->WorldToScreenPoint(at + cam->transform()->up() * l->size).y -
                         cam->WorldToScreenPoint(at).y);
            out.push_back(
                {{"text", l->text}, {"css", px / cap / float(p.toPixelY)}, {"label", true}});
        }
    }
    g_page->reply = out.dump();
    return g_page->reply.c_str();
}

}  // extern "C"

namespace {

// The player's own game, on the page's profile (localStorage).
bool StartGame(Page& p) {
    HeadlessOptions options;
    options.assetsDir = "/assets";
    options.screen = {p.width, p.height};
    options.recordEvents = false;  // only a test's carparkState() reads them, once it asks
    options.startup = true;        // the loading bar, with "GamePlay" built behind it
    // Play takes over once every program links and the atlas is whole.
    options.playReady = [v = p.view.get()] {
        return v->shadersLinked() && v->renderer().fontWhole();
    };
    options.introCards = true;  // the player's own profile (localStorage)
    options.configureEngine = [](engine::Engine& e) {
        engine::UseWebPlatform(e);
        auto audio = std::make_unique<engine::DeferredAudioBackend>(
            []() -> std::unique_ptr<engine::AudioBackend> {
                auto device = engine::OpenOpenALAudio();
                if (device.ok()) return std::move(device.value());
                engine::log::Warn("audio: " + device.error() + "; playing silently");
                return nullptr;
            });
        g_page->audio = audio.get();
        e.SetAudio(std::move(audio));
    };
    options.adRecords = [] {
        return std::make_unique<engine::LocalStorageRecordStore>("adnetwork");
    };
    auto game = HeadlessGame::Create(options);
    if (!game.ok()) {
        Fail(game.error());
        return false;
    }
    p.game = std::move(game.value());
    p.game->engine().ui().SetSafeInsets(p.insets);
    return true;
}

// Starts watching the link's replay; else says why it is refused.
std::string StartReplay(Page& p, const char* link) {
    auto replay = DecodeReplay(link);
    if (!replay.ok()) return "This replay link cannot be played: " + replay.error();
    HeadlessOptions options;
    options.assetsDir = "/assets";
    options.screen = {p.width, p.height};
    options.startLevel = replay.value().level;  // no configureEngine: memory prefs, no records
    auto game = HeadlessGame::Create(options);
    if (!game.ok()) return "This replay link cannot be played: " + game.error();
    const size_t levels = game.value()->assets().levels.size();
    if (size_t(replay.value().level) > levels)
        return "This replay link is for level " + std::to_string(replay.value().level) +
               "; this game has " + std::to_string(levels);
    auto w = std::make_unique<Watching>();
    w->game = std::move(game.value());
    w->replay = std::move(replay.value());
    w->wait = w->replay.taps.empty() ? w->replay.tailFrames : w->replay.taps[0].frames;
    w->game->engine().ui().SetSafeInsets(p.insets);
    p.watching = std::move(w);
    carpark_replay_banner(1);
    return {};
}

}  // namespace

int main() {
    g_page = new Page();
    Page& p = *g_page;
    // The page's fonts are the cut-down copies preloaded with the assets.
    setenv("CARPARK_FONT_DIR", "/assets/fonts", 1);

    double box[6];
    carpark_fit_canvas(box, 1.0);
    engine::render::WindowConfig wc;
    wc.width = int(box[0]);
    wc.height = int(box[1]);
    wc.samples = 0;  // the renderer multisamples itself on a hardware GL
    auto window = engine::render::GlfwWindow::Create(wc);
    if (!window.ok()) return Fail("this browser cannot draw the game (WebGL 2): " + window.error());
    p.window = std::move(window.value());
    Fit(p);

    // The atlas comes from the browser's storage after the first visit; else it
    // is baked behind the loading bar, its own text first, so the first frame
    // waits for a few glyphs, not the whole bake.
    const bool restored = carpark_restore_atlas(engine::render::FontAtlasCacheFile().c_str()) != 0;
    auto view = GameView::Create(p.window->api(), carpark_software_gl() ? 0 : 4, true);
    if (!view.ok()) return Fail(view.error());
    p.view = std::move(view.value());
    using FontSource = engine::render::Renderer::FontSource;
    const FontSource font = p.view->renderer().fontSource();
    p.atlasToKeep = font == FontSource::Baked;
    if (font == FontSource::Kept)
        engine::log::Info("page: the font atlas kept from an earlier visit");
    carpark_page_event("carparkAtlas", font == FontSource::Kept ? "stored"
                                       : font == FontSource::Baked
                                           ? (restored ? "rebaked" : "baked")
                                           : "none");

    // A replay link plays first; a refused one says why and the game goes on.
    if (char* link = carpark_take_replay_link()) {
        std::string why = StartReplay(p, link);
        std::free(link);
        if (!why.empty()) carpark_toast(why.c_str());
    }
    if (!p.watching && !StartGame(p)) return 1;

    const char* canvas = "#canvas";
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    emscripten_set_orientationchange_callback(nullptr, EM_FALSE, OnOrientation);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    carpark_expose();

    p.lastMs = emscripten_get_now();
    emscripten_set_main_loop(Frame, 0, EM_FALSE);
    return 0;
}
