#pragma once
// The real game without a window: the engine on a fixed 1/60 s frame, the
// play scene built from the assets, and the commands a script or a replay
// drives it with. Scenario tests and the level tools use it too.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Result.h"
#include "engine/platform/App.h"
#include "engine/platform/RecordStore.h"
#include "engine/ui/Rect.h"
#include "game/AssetCatalog.h"
#include "game/GamePlayScene.h"
#include "game/SceneLayout.h"
#include "services/Analytics.h"
#include "services/ServicesConfig.h"
#include "services/ServicesScene.h"
#include "ui/sound/SoundBank.h"

class Car;
class PopupCheckInternet;
namespace engine {
class SceneLoad;
}

struct HeadlessOptions {
    std::string assetsDir;  // holds config/ and levels/
    std::string levelsDir;  // "" = assetsDir/levels
    std::string dataDir;    // "" = preferences in memory
    std::uint32_t seed = 1;
    /// The screen the game starts on (the window's framebuffer; 1080 x 1920 headless).
    engine::Screen screen{1080, 1920};
    /// Runs on the fresh engine before the scene is built: the app puts its
    /// audio, haptics and platform services in here.
    std::function<void(engine::Engine&)> configureEngine;
    /// Start on this level (1-based, also the number shown) instead of the saved one; 0 = saved.
    int startLevel = 0;
    /// Keep analytics events for StateJson from the start (the driver, tests, tools). Off (a
    /// live game nobody reads), they are kept only from the first StateJson call on.
    bool recordEvents = true;
    /// The first level's tutorial counts as done, as with a saved level above 1: for tests
    /// and tools that play fixture levels in any order.
    bool noTutorial = false;
    /// Whose phone conventions the consent step follows (the desktop and the page: Other).
    engine::AppServices::Platform platform = engine::AppServices::Platform::Other;
    /// The analytics prerequisite check answers on a worker thread (the window).
    bool asyncAnalyticsCheck = false;
    /// The clock of the data folder's records: 0, the system clock; else these unix
    /// milliseconds plus the run's real seconds (the frame clock headless), so a tool's
    /// made-up sessions carry times of their own.
    std::int64_t recordsEpochMs = 0;
    /// Runs once the data folder's store is in place, before the scene is built: a
    /// tool sets the profile's saved values here (configureEngine runs before it).
    std::function<void(engine::Engine&)> configureProfile;
    /// Without a data folder: where the ad network keeps its own records (the page:
    /// localStorage); unset, it keeps none.
    std::function<std::unique_ptr<engine::RecordStore>()> adRecords;
    /// Open on the start-up scene (the loading bar, 5 s) with "GamePlay" built behind it, as
    /// the window and the page do; off, the play scene starts at once (scripts, tools, tests).
    bool startup = false;
    /// With `startup`: the play scene takes over only once this also says yes,
    /// asked once a frame (the window and the page: every shader program linked).
    std::function<bool()> playReady;
    /// The intro cards offer themselves when a level brings something new (the window and the
    /// page, for the player's profile); off, scripts and recordings play as recorded.
    bool introCards = false;
};

/// Loads and checks every asset and level text; the first fault is the error.
/// `services`, when given, receives the services' settings (checked either way).
engine::Result<AssetCatalog> LoadAllAssets(const std::string& assetsDir,
                                           const std::string& levelsDir, SceneLayout* layout,
                                           ServicesConfig* services = nullptr);

/// The analytics and attribution files of a data folder, and the ad network's own records.
std::string AnalyticsFile(const std::string& dataDir);
std::string AttributionFile(const std::string& dataDir);
std::string AdNetworkFile(const std::string& dataDir);
/// The game's own records of play (services/PlayRecords).
std::string PlayFile(const std::string& dataDir);

class HeadlessGame {
  public:
    static engine::Result<std::unique_ptr<HeadlessGame>> Create(const HeadlessOptions& options);
    ~HeadlessGame();

    engine::Engine& engine() { return *engine_; }
    GamePlay& scene() { return scene_; }
    /// The run-long objects: the ad service, notifications, the video and consent screens.
    const ServicesObjects& services() const { return services_; }
    const AssetCatalog& assets() const { return assets_; }

    /// Runs `seconds` of fixed frames (as many as fit, at least one).
    void Advance(float seconds);
    /// Runs that many fixed frames.
    void AdvanceFrames(long frames);
    /// Press and release at a screen point (pixels, top-left origin), then one frame.
    void TapAt(float x, float y);
    /// Taps the centre of car `index` of the level's car list.
    engine::Result<void> TapCar(int index);
    /// Taps the ads slot of that rank.
    engine::Result<void> TapSlot(int rank);
    /// The back key (Escape on the desktop): closes the topmost popup through its close
    /// button, else asks "Quit the game?". Call it between frames.
    void Back();
    /// Clicks the active button at that object path through the pointer.
    engine::Result<void> Press(const std::string& path);
    /// The screen point (pixels, top-left origin) a press of that button goes to.
    engine::Result<engine::Vec2> ButtonScreenPoint(const std::string& path);

    /// The state object (one line of JSON); events, toasts and sounds are
    /// those since the previous call (events: since the start with recordEvents).
    std::string StateJson();
    /// The toasts shown since the previous take or state, oldest first. At
    /// most the last kKeptToasts are kept, so a game nobody reads stays small;
    /// without recordEvents, only from the first take or state on.
    std::vector<std::string> TakeToasts();
    static constexpr std::size_t kKeptToasts = 64;

    /// The object path of every active button that takes a press (one at its
    /// centre reaches it), topmost first.
    std::vector<std::string> PressableButtons();

    /// Frames of the picture actually drawn since start, set by the window or the
    /// page (an unchanged frame is not drawn again); 0 headless. In the state.
    std::uint64_t framesDrawn = 0;
    /// "startup" while the start-up scene shows, then "GamePlay".
    std::string_view sceneName() const;
    PopupCheckInternet* connectivityWatch() const { return watch_; }

    Car* car(int index) const;
    /// Entry `index` of the car list is a car that has left the board: it
    /// drove off full, or its body came back from the pool as a later entry
    /// (a garage's car), which is then the only entry that car answers to.
    bool carGone(int index) const;
    /// Where car `index`'s collider centre is on the screen (pixels, top-left origin).
    engine::Vec2 CarScreenPoint(int index) const;
    /// Car `index`'s tap target on the screen (pixels, y down): where a tap
    /// reaches it when it reaches no other car; with `outline`, its bare
    /// outline. Empty without the car or its collider.
    engine::Rect CarTapTarget(int index, bool outline = false) const;

  private:
    HeadlessGame() = default;
    /// Notes what each entry of the car list is while it is the car's own
    /// entry, so an entry whose body a garage took over still tells its past.
    void NoteCarLives();
    struct CarLife {
        int color = 0, size = 0, seats = 0;
        engine::Vec3 pos{};
        float heading = 0;
    };
    void AddServicesState(nlohmann::json& s) const;
    /// The screen point of an object's collider centre (its position without one).
    engine::Vec2 ScreenPointOf(const engine::SceneObject& object) const;
    std::unique_ptr<engine::Engine> engine_;
    AssetCatalog assets_;
    SceneLayout layout_;
    std::unique_ptr<SoundBank> sounds_;
    GamePlay scene_;
    ServicesConfig servicesConfig_;
    ServicesObjects services_;
    std::optional<Analytics::Recorder> events_;
    std::size_t soundsSeen_ = 0;
    std::vector<std::string> toasts_;
    std::vector<CarLife> carLives_;  // per entry of the level's car list
    bool keepToasts_ = true;
    PopupCheckInternet* watch_ = nullptr;
    std::unique_ptr<engine::SceneLoad> load_;
    engine::SceneObject* startup_ = nullptr;
};
