/*
 * Runs one game world: owns its scene, clocks and platform services, and advances them a frame at
 * a time. Step turns wall-clock time into frames of a fixed length and Advance does the same for a
 * requested span; both end in Frame, which fixes the order of input, updates, routines, tweens,
 * fixed steps and rendering. Several engines may exist, so Frame and the destructor make their own
 * engine current while they work and then hand the role back.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/core/TweenSystem.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/App.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// Every engine alive, oldest first: engines may die in any order, and the
// current one must never be a dead one.
std::vector<Engine*>& Live() {
    // A local static is built on first use, so an engine constructed during static initialisation
    // already finds the list.
    static std::vector<Engine*> live;
    return live;
}

// Compares addresses without dereferencing, so it may be asked about an engine that has been
// destroyed.
bool IsLive(const Engine* e) {
    for (const Engine* l : Live())
        if (l == e) return true;
    return false;
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(config), screen_(config.screen) {
    Live().push_back(this);
    // Current from here on, though the members made below do not exist yet.
    g_current = this;
    time_.fixedDeltaTime = 0.02f;
    cameras_.reserve(4);
    tweens_ = std::make_unique<TweenSystem>();
    physics_ = std::make_unique<PhysicsWorld>();
    ui_ = std::make_unique<UISystem>();
    pointer_ = std::make_unique<PointerInput>();
    random_ = std::make_unique<Random>(config.seed);
    clock_ = std::make_unique<LocalClock>();
    reachability_ = std::make_unique<Reachability>();
    app_ = std::make_unique<AppServices>();
    clipboard_ = std::make_unique<Clipboard>();
    services_ = PlatformServices::MakeLocal(config.seed);
    prefs_ = MakeMemoryPrefs();
    audio_ = std::make_unique<NullAudioBackend>();
    haptics_ = std::make_unique<HapticsBackend>();
    scene_ = std::make_unique<Scene>("Scene");
    // The pool is given the scene's raw pointer, so the scene has to be made first.
    pool_ = std::make_unique<ObjectPool>(scene_.get());
}

Engine::~Engine() {
    Engine* saved = g_current;
    g_current = this;  // teardown hooks may reach the engine
    scene_.reset();
    pool_.reset();
    services_.reset();  // after the scene: its components may still log
    auto& live = Live();
    // Must leave the list before the next current engine is chosen, or live.back() could be this
    // one. With A, B and C alive and C current, destroying C makes B current, while destroying A
    // leaves C.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Another engine that was current stays so; else the newest one left.
    g_current = saved != this && IsLive(saved) ? saved : (live.empty() ? nullptr : live.back());
}

Engine& Engine::Current() {
    if (!g_current) {
        std::fprintf(
            stderr,
            "engine: no current Engine; construct an engine::Engine before using scene objects\n");
        std::abort();
    }
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

void Engine::SetPrefs(std::unique_ptr<PrefsBackend> p) {
    // Null is ignored here and in the setters below, because Frame uses its backends without
    // checking them. The replaced object is destroyed at once.
    if (p) prefs_ = std::move(p);
}
void Engine::SetAudio(std::unique_ptr<AudioBackend> a) {
    if (a) audio_ = std::move(a);
}
void Engine::SetHaptics(std::unique_ptr<HapticsBackend> h) {
    if (h) haptics_ = std::move(h);
}
void Engine::SetReachability(std::unique_ptr<Reachability> r) {
    if (r) reachability_ = std::move(r);
}
void Engine::SetApp(std::unique_ptr<AppServices> a) {
    if (a) app_ = std::move(a);
}
void Engine::SetClipboard(std::unique_ptr<Clipboard> c) {
    if (c) clipboard_ = std::move(c);
}

void Engine::Frame(float dt, double realDt) {
    Engine* saved = g_current;
    g_current = this;
    if (dt < 0) dt = 0;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = dt;
    // timeScale affects only deltaTime and time. At scale 0 updates still run each frame, but no
    // time is added for fixed steps and runningFrames stands still.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    time_.realtime += realDt < 0 ? dt : realDt;
    if (time_.deltaTime > 0) time_.runningFrames += 1;
    routines_.SetClock(time_.frameCount, time_.time, time_.unscaledTime, time_.realtime);

    pointer_->ProcessEvents();
    scene_->RunStarts();
    scene_->RunUpdates();
    services_->Poll(time_.realtime);  // ad timers, held analytics, record batches
    routines_.Tick();
    tweens_->Update(time_.deltaTime, dt);
    fixedAccumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // Runs as many whole steps as have built up and carries the rest over: at a step of 0.02, a
    // 0.05 s frame runs two and leaves 0.01. The small tolerance lets a sum that rounding left
    // just short still count.
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        scene_->RunFixedUpdates();
    }
    audio_->Update();
    prefs_->Retry(time_.realtime);
    if (onRender) onRender();
    if (IsLive(saved)) g_current = saved;  // the frame may have destroyed it
}

long Engine::FramesIn(float seconds) const {
    if (seconds <= 0) return 0;
    // Rounds down, but a positive time takes at least one frame. With a frameDelta of 0.02, 0.05 s
    // gives 2 frames and 0.001 s gives 1. The 1e-4 keeps exact multiples from losing a frame to
    // rounding.
    const long frames = long(std::floor(double(seconds) / double(config_.frameDelta) + 1e-4));
    return frames < 1 ? 1 : frames;
}

void Engine::Advance(float seconds) {
    const float dt = config_.frameDelta;
    for (long i = 0, n = FramesIn(seconds); i < n; ++i) Frame(dt);
}

int Engine::Step(double realSeconds) {
    // Time beyond maxCatchUp is dropped, so a long stall does not cause a burst of frames.
    if (realSeconds > 0) stepCarry_ += std::min(realSeconds, double(config_.maxCatchUp));
    const double dt = config_.frameDelta;
    // A frame a little early (a display's jitter) still steps; the carry then goes a
    // little below zero, so the pace over many frames stays that of the wall clock.
    int frames = int(std::floor(stepCarry_ / dt + 0.1));
    // With dt = 0.02 and a carry of 0.0185, 0.925 + 0.1 floors to one frame and leaves -0.0015 for
    // the next call to make up.
    stepCarry_ -= frames * dt;
    for (int i = 0; i < frames; ++i) Frame(float(dt), dt);
    return frames;
}

}  // namespace engine
