#pragma once
// The engine: one scene, its clocks, routines, tweens, pool, physics, input,
// UI and platform services. Exactly one Engine is current at a time (tests make
// a fresh one per case); engine code and game code reach it through Current().
// A new engine becomes current, and so does an engine during its Frame.
// Engines may be destroyed in any order: when the current one goes, the newest
// engine still alive becomes current (none when none is left).
//
// One frame, in this order:
//   input events -> Start of new components -> Update -> routines that are due
//   -> tweens -> physics steps with FixedUpdate -> render (the app's hook)
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GamePauses.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Scene;
class TweenSystem;
class ObjectPool;
class PhysicsWorld;
class PointerInput;
class UISystem;
class PrefsBackend;
class AudioBackend;
class HapticsBackend;
class AppServices;
class Clipboard;
class Random;
class LocalClock;
class Reachability;
class Camera;
struct PlatformServices;

struct Screen {
    int width = 1080;
    int height = 1920;
};

struct EngineConfig {
    /// Fixed frame length for Advance(); the headless runtime always uses it.
    float frameDelta = 1.0f / 60.0f;
    /// Most wall time Step() catches up in one call: a longer stall (a dragged
    /// window, a tab in the background) is dropped instead of run in one go.
    float maxCatchUp = 0.25f;
    std::uint32_t seed = 1;
    Screen screen{};
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine. Asserts when none exists: make an Engine first.
    static Engine& Current();
    static bool HasCurrent();

    /// Runs one frame of `dt` seconds (unscaled). `realDt` is the wall-clock
    /// time for real-time waits; negative means "same as dt" (headless).
    void Frame(float dt, double realDt = -1);
    /// Runs as many fixed frames as fit in `seconds` (at least one if seconds > 0).
    void Advance(float seconds);
    /// The frames Advance(seconds) runs.
    long FramesIn(float seconds) const;
    /// The live loop's clock: runs as many fixed frames as `realSeconds` of wall
    /// time need (none when less than a frame has passed), carrying the rest to
    /// the next call, so a slow display never slows the game. At most
    /// config().maxCatchUp seconds are caught up per call. Returns the frames run.
    int Step(double realSeconds);

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    /// The owner of time().timeScale for the game: hold and release named pauses.
    GamePauses& pauses() { return pauses_; }
    RoutineScheduler& routines() { return routines_; }
    TweenSystem& tweens() { return *tweens_; }
    ObjectPool& pool() { return *pool_; }
    PhysicsWorld& physics() { return *physics_; }
    PointerInput& pointer() { return *pointer_; }
    UISystem& ui() { return *ui_; }
    Random& random() { return *random_; }
    LocalClock& clock() { return *clock_; }
    Reachability& reachability() { return *reachability_; }
    AppServices& app() { return *app_; }

    PrefsBackend& prefs() { return *prefs_; }
    void SetPrefs(std::unique_ptr<PrefsBackend> prefs);
    AudioBackend& audio() { return *audio_; }
    void SetAudio(std::unique_ptr<AudioBackend> audio);
    HapticsBackend& haptics() { return *haptics_; }
    void SetHaptics(std::unique_ptr<HapticsBackend> haptics);
    void SetReachability(std::unique_ptr<Reachability> reachability);
    void SetApp(std::unique_ptr<AppServices> app);
    /// The system clipboard (headless: one that only keeps the text).
    Clipboard& clipboard() { return *clipboard_; }
    void SetClipboard(std::unique_ptr<Clipboard> clipboard);
    /// Ads, consent, analytics, attribution, social, notifications (local, in memory, by default).
    PlatformServices& services() { return *services_; }

    /// This engine's enabled cameras, oldest first; Camera keeps the list and
    /// Camera::main() reads the current engine's.
    std::vector<Camera*>& cameras() { return cameras_; }

    Screen& screen() { return screen_; }
    const EngineConfig& config() const { return config_; }

    /// Called at the end of every frame (the renderer hooks in here).
    std::function<void()> onRender;

  private:
    EngineConfig config_;
    Screen screen_;
    std::vector<Camera*> cameras_;
    Time time_;
    GamePauses pauses_{time_};
    double fixedAccumulator_ = 0;
    double stepCarry_ = 0;
    RoutineScheduler routines_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UISystem> ui_;
    std::unique_ptr<PointerInput> pointer_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<LocalClock> clock_;
    std::unique_ptr<Reachability> reachability_;
    std::unique_ptr<AppServices> app_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<PlatformServices> services_;
    std::unique_ptr<PrefsBackend> prefs_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<HapticsBackend> haptics_;
    std::unique_ptr<ObjectPool> pool_;
    std::unique_ptr<Scene> scene_;  // last: destroyed first, while services still exist
};

}  // namespace engine
