/*
 * Assembles a complete game from asset folders and an options struct, runs it by fixed frames and
 * simulated taps, and reports its state as one JSON text. Create loads the assets, prepares
 * engine, storage and services, then builds the scenes and runs a first frame; later steps read
 * what earlier ones set. Taps on cars, slots and buttons become a screen point that goes through
 * the engine's pointer. A level's car list can name the same body twice, so a snapshot per entry
 * keeps what the earlier entry looked like. StateJson gathers everything and empties the toast and
 * sound backlog as it reads.
 */
#include "app/driver/HeadlessGame.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#if !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

#include <nlohmann/json.hpp>

#include "cars/Car.h"
#include "cars/CarBox.h"
#include "cars/ConveyorBeltController.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoad.h"
#include "engine/input/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/App.h"
#include "engine/platform/FileRecordStore.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/LocalAttribution.h"
#include "engine/platform/LocalConsentService.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/ColorSymbols.h"
#include "game/HintBooster.h"
#include "game/Level.h"
#include "game/PrefKeys.h"
#include "parking/Passenger.h"
#include "parking/PassengerManager.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"
#include "services/ManagerAds.h"
#include "services/screens/ConsentForm.h"
#include "services/screens/RewardedVideoOverlay.h"
#include "ui/BackKey.h"
#include "ui/ContinuePopup.h"
#include "ui/HintPopup.h"
#include "ui/IntroCards.h"
#include "ui/LosePopup.h"
#include "ui/MoneyClaimFx.h"
#include "ui/ParkingPopup.h"
#include "ui/PlayScreen.h"
#include "ui/PopupCheckInternet.h"
#include "ui/QuitPopup.h"
#include "ui/RateGame.h"
#include "ui/ReplayPopup.h"
#include "ui/SettingPopup.h"
#include "ui/ShufflePopup.h"
#include "ui/SortPopUp.h"
#include "ui/StartupScene.h"
#include "ui/SymbolLegend.h"
#include "ui/VipSlotPopup.h"
#include "ui/WinConfetti.h"
#include "ui/WinPopup.h"
#include "ui/kit/AffordLook.h"
#include "ui/tutorial/TutManager.h"

using nlohmann::json;

namespace {
// Reads in binary mode, so the bytes arrive without line-ending translation. Only a file that
// cannot be opened fails, with its path in the message; an empty file gives an empty string.
engine::Result<std::string> ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return engine::Fail(path + ": cannot be read");
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// On the start-up scene: tells the held load it is done once the drawing side
// is ready too, so the play scene never takes over before it can be drawn.
class PlayWhenReady : public engine::Component {
  public:
    // Has to hold a callable while load is set: Update calls it without a test, and an empty
    // std::function throws when called.
    std::function<bool()> ready;
    // Not owned. Null means there is nothing left to finish, and Update then does nothing.
    engine::SceneLoad* load = nullptr;
    std::function<void()> activate;
    void Update() override {
        // Asked again every frame until it says yes, so the hold lasts as long as the drawing side
        // needs.
        if (!load || !ready()) return;
        engine::SceneLoad* l = load;
        // Cleared before Finish so that no later Update finishes the same load again with an
        // activate that has been moved away.
        load = nullptr;
        l->Finish(std::move(activate));
    }
};
}  // namespace

// Joins the folder and a fixed name. An empty dataDir would give a path at the file system's root,
// so the code below tests for an empty folder before it uses these four helpers.
std::string AnalyticsFile(const std::string& dataDir) {
    return dataDir + "/analytics.jsonl";
}
std::string AttributionFile(const std::string& dataDir) {
    return dataDir + "/attribution.jsonl";
}
std::string AdNetworkFile(const std::string& dataDir) {
    return dataDir + "/adnetwork.jsonl";
}
std::string PlayFile(const std::string& dataDir) {
    return dataDir + "/play.jsonl";
}

// Loads the catalog, the services config and the layout in that order and returns the first
// failure. Either output pointer may be null; its file is still read and checked, so a broken one
// fails the call all the same. *services may already be filled when the layout then fails.
engine::Result<AssetCatalog> LoadAllAssets(const std::string& assetsDir,
                                           const std::string& levelsDir, SceneLayout* layout,
                                           ServicesConfig* services) {
    auto catalog = LoadAssetCatalog(assetsDir, levelsDir);
    if (!catalog.ok()) return engine::Fail(catalog.error());
    auto servicesConfig = LoadServicesConfig(assetsDir);
    if (!servicesConfig.ok()) return engine::Fail(servicesConfig.error());
    if (services) *services = std::move(servicesConfig.value());
    const std::string layoutPath = assetsDir + "/config/layout.json";
    auto text = ReadText(layoutPath);
    if (!text.ok()) return engine::Fail(text.error());
    auto parsed = ParseSceneLayout(text.value(), layoutPath);
    if (!parsed.ok()) return engine::Fail(parsed.error());
    if (layout) *layout = std::move(parsed.value());
    return std::move(catalog.value());
}

#if !defined(__EMSCRIPTEN__)
namespace {
/// The records' clock of the options (empty: the services' own, the system clock).
std::function<std::int64_t()> RecordClock(engine::Engine& e, const HeadlessOptions& options) {
    // Zero means no clock of its own, not the year 1970. Otherwise the time is the epoch plus the
    // engine's running time: an epoch of 1000000 and a realtime of 2.5 s give 1002500.
    if (options.recordsEpochMs == 0) return {};
    const std::int64_t epoch = options.recordsEpochMs;
    // The returned function keeps a raw engine pointer, so the engine must outlive every call of
    // it. The epoch is a copy, because the options belong to the caller and may be gone by then.
    engine::Engine* engine = &e;
    return [engine, epoch] { return epoch + std::int64_t(engine->time().realtime * 1000.0); };
}

// Analytics and attribution records go to JSON-lines files beside prefs.db.
void UseDataFolderRecords(engine::Engine& e, const HeadlessOptions& options) {
    // Replaces the engine's analytics, attribution and play records with ones that write into
    // options.dataDir, each to its own file. All three take their time from RecordClock, so their
    // timestamps can be compared.
    engine::LocalAnalytics::Options o;
    o.clock = RecordClock(e, options);
    o.asyncCheck = options.asyncAnalyticsCheck;
    // Copied so that the check below can own it: the check may run later, and on a worker thread
    // when asyncCheck is set.
    const std::string dir = options.dataDir;
    o.check = [dir] {
        // With an error code, is_directory reports a missing or unreadable path as false instead
        // of throwing. access then runs only for a real folder.
        std::error_code ec;
        const bool writable =
            std::filesystem::is_directory(dir, ec) && access(dir.c_str(), W_OK) == 0;
        return writable ? engine::AnalyticsService::DependencyStatus::Available
                        : engine::AnalyticsService::DependencyStatus::UnavailableOther;
    };
    e.services().analytics = std::make_unique<engine::LocalAnalytics>(
        std::make_unique<engine::FileRecordStore>(AnalyticsFile(dir)), o);
    e.services().attribution = std::make_unique<engine::LocalAttribution>(
        std::make_unique<engine::FileRecordStore>(AttributionFile(dir)), RecordClock(e, options));
    e.services().play = std::make_unique<engine::RecordLog>(
        std::make_unique<engine::FileRecordStore>(PlayFile(dir)), RecordClock(e, options));
}
}  // namespace
#endif

// Builds a game ready to be stepped, or returns the first reason it cannot; a half-built game is
// then destroyed with g. The steps depend on each other: the engine before its prefs, the prefs
// before anything that saves a level, the services before any scene, and every flag on the scene
// before the first frame.
engine::Result<std::unique_ptr<HeadlessGame>> HeadlessGame::Create(const HeadlessOptions& options) {
    std::unique_ptr<HeadlessGame> g(new HeadlessGame());
    // Room for every car entry a level makes, so noting them allocates nothing in play.
    g->carLives_.reserve(128);
    // Made before the engine and the services, so events logged while they are being built are
    // recorded too. Without this option StateJson creates the recorder at its first call.
    if (options.recordEvents) g->events_.emplace();
    auto assets =
        LoadAllAssets(options.assetsDir, options.levelsDir, &g->layout_, &g->servicesConfig_);
    if (!assets.ok()) return engine::Fail(assets.error());
    g->assets_ = std::move(assets.value());
    if (g->assets_.levels.empty()) return engine::Fail("no level texts to play");

    engine::EngineConfig config;
    config.seed = options.seed;
    config.screen = options.screen;
    g->engine_ = std::make_unique<engine::Engine>(config);
    // Runs before the data folder is looked at, so with a dataDir the prefs opened below replace a
    // store set here. The app object and the audio device are read further down and must be
    // installed by now.
    if (options.configureEngine) options.configureEngine(*g->engine_);
#if !defined(__EMSCRIPTEN__)
    // The web page brings its own store (localStorage) through configureEngine.
    if (!options.dataDir.empty()) {
        std::error_code ec;
        // The folder must already exist. A missing one ends the start, whereas a database that
        // does not open inside an existing folder only costs the saving.
        if (!std::filesystem::is_directory(options.dataDir, ec))
            return engine::Fail("--data " + options.dataDir + ": no such folder");
        auto prefs = engine::OpenSqlitePrefs(options.dataDir + "/prefs.db");
        if (prefs.ok()) {
            g->engine_->SetPrefs(std::move(prefs.value()));
        } else {
            // Play on what this run keeps in memory, and say so; the file stays as it is.
            engine::log::Error(prefs.error() + "; progress is kept only until the game closes");
            g->engine_->SetPrefs(engine::MakeUnsavedPrefs());
        }
        // Runs whether or not the database opened: the record files do not depend on it.
        UseDataFolderRecords(*g->engine_, options);
    }
#endif
    // Comes once the store is settled, so whatever it writes to the prefs lands in the store the
    // game will read.
    if (options.configureProfile) options.configureProfile(*g->engine_);
    g->engine_->app().platform = options.platform;
    auto ads =
        std::make_unique<engine::LocalAdNetwork>(g->servicesConfig_.rewardedVideo, options.seed);
#if !defined(__EMSCRIPTEN__)
    // The folder's file takes precedence; adRecords is asked only when there is no folder, and may
    // return null to leave the network as it is. Both have to happen before ads is moved into the
    // services.
    if (!options.dataDir.empty())
        ads->SetRecords(std::make_unique<engine::FileRecordStore>(AdNetworkFile(options.dataDir)),
                        RecordClock(*g->engine_, options));
#endif
    if (options.dataDir.empty() && options.adRecords)
        if (auto store = options.adRecords()) ads->SetRecords(std::move(store));
    g->engine_->services().ads = std::move(ads);
    // Before any scene: these objects live for the whole run.
    g->services_ = BuildServices(*g->engine_, g->servicesConfig_);
    // Zero or less plays from whatever the prefs hold. The defaults are written first so that the
    // two level keys set after them stand, and both keys get the same number.
    if (options.startLevel > 0) {
        // As if the player had saved progress at that level.
        PrefKeys::WriteFirstRunDefaults();
        engine::Prefs::SetInt(PrefKeys::level, options.startLevel);
        engine::Prefs::SetInt(PrefKeys::levelIndex, options.startLevel);
    }
    // CanPlay is asked only now because configureEngine may have installed a real device, or a
    // silent one.
    g->sounds_ = std::make_unique<SoundBank>(g->engine_->audio().CanPlay());
    engine::Scene& world = g->engine_->scene();
    // The watch comes first and outlives the start-up scene.
    g->watch_ = BuildConnectivityWatch(world);
    if (options.startup) {
        // "GamePlay" is built now, before the bar starts, and only woken when
        // the bar is full: its build never holds up a frame of the bar.
        g->load_ = std::make_unique<engine::SceneLoad>("GamePlay");
        g->startup_ = BuildStartupScene(world, g->load_.get(), g->engine_->app().version);
        // Opens the bracket around the scene build: what is built until EndHeldActivation stays
        // asleep until ActivateHeld is called.
        world.BeginHeldActivation();
    }
    auto scene = BuildGamePlayScene(*g->engine_, g->assets_, g->layout_, *g->sounds_);
    // Closed before the result is tested, so a failed build does not leave the world holding
    // activations.
    if (options.startup) world.EndHeldActivation();
    if (!scene.ok()) return engine::Fail(scene.error());
    g->scene_ = scene.value();
    if (g->scene_.screen->introCards) g->scene_.screen->introCards->autoShow = options.introCards;
    // A scene may come without a tutorial. Both flags are set before the first frame, so no
    // tutorial code gets to run with the old values.
    if (options.noTutorial && g->scene_.tut) {
        g->scene_.tut->tutorialOff = true;
        g->scene_.tut->_isDoneTuttor = true;
    }
    // The lambdas below keep this raw pointer. It stays valid after the return, since only the
    // unique_ptr moves and the game itself stays where it is on the heap.
    HeadlessGame* self = g.get();
    g->keepToasts_ = options.recordEvents;
    g->scene_.screen->toastSink = [self](std::string_view toast) {
        // Kept, like the events, only once someone reads them: a live game nobody
        // reads builds no strings. The oldest string's buffer takes the newest.
        if (!self->keepToasts_) return;
        // At the limit the list turns by one and the last string is overwritten. With room for
        // three, a b c and a new d become b c a and then b c d, so the newest toast is always at
        // the back.
        if (self->toasts_.size() >= kKeptToasts) {
            std::rotate(self->toasts_.begin(), self->toasts_.begin() + 1, self->toasts_.end());
            self->toasts_.back().assign(toast);
        } else {
            self->toasts_.emplace_back(toast);
        }
    };
    // The music rests while the window is minimised or the page hidden.
    g->engine_->app().focusListeners.push_back(
        [gm = g->scene_.game](bool shown) { gm->PlayMusic(shown && gm->canPlayMusic); });
    if (options.startup) {
        // Hides the start-up scene and wakes the play scene in one call, so no frame falls between
        // the two. sceneName changes its answer here as well, because it looks at the start-up
        // object's active flag.
        auto activate = [self] {
            self->startup_->SetActive(false);
            self->engine_->scene().ActivateHeld();
        };
        // With playReady the component calls Finish later, from its Update; without it Finish is
        // called right away. Exactly one of the two branches hands activate over.
        if (options.playReady) {
            auto* wait = g->startup_->AddComponent<PlayWhenReady>();
            wait->ready = options.playReady;
            wait->load = g->load_.get();
            wait->activate = std::move(activate);
        } else {
            g->load_->Finish(std::move(activate));
        }
        // The play scene is still held at this point, so the build error is tested only on the
        // other path, where the first frame builds the level.
        g->engine_->Frame(g->engine_->config().frameDelta);  // Start: the bar starts filling
        return g;
    }
    g->engine_->Frame(g->engine_->config().frameDelta);  // Start: the controller builds the level
    // Only meaningful after the frame above, which is where the level gets built. A level that
    // fails there makes the whole Create fail.
    if (!g->scene_.game->buildError().empty()) return engine::Fail(g->scene_.game->buildError());
    return g;
}

// startup_ is null when the game was created without a start-up scene, and the answer is then
// "GamePlay" from the beginning.
std::string_view HeadlessGame::sceneName() const {
    return startup_ && startup_->activeSelf() ? "startup" : "GamePlay";
}

// Defined here, where the owned types are included: a unique_ptr needs the complete type to delete
// what it holds.
HeadlessGame::~HeadlessGame() = default;

void HeadlessGame::Advance(float seconds) {
    // Zero or negative time runs nothing, while any positive time runs at least one frame.
    if (seconds <= 0) return;
    // Frame by frame, as engine::Engine::Advance counts them, noting the
    // cars' lives after each: a garage can take over a departed car's body
    // within one frame.
    const float dt = engine_->config().frameDelta;
    // The 1e-4 makes up for float rounding. With a 0.1 s frame, 0.7 s divides to about 6.9999998:
    // floor alone would run 6 frames, this runs 7. A true remainder is dropped, so 0.25 s runs 2
    // frames.
    long frames = long(std::floor(double(seconds) / double(dt) + 1e-4));
    AdvanceFrames(frames < 1 ? 1 : frames);
}

// Runs exactly this many frames, and none for zero or less. The snapshot belongs inside the loop:
// taken once at the end, it would miss the last state of a car whose body was reused on the way.
void HeadlessGame::AdvanceFrames(long frames) {
    const float dt = engine_->config().frameDelta;
    for (long i = 0; i < frames; ++i) {
        engine_->Frame(dt);
        NoteCarLives();
    }
}

// Press and release arrive at the same point with no frame between them, so it is a tap and not a
// drag. The frame that follows lets the game react, which means each tap also moves the game on by
// one frame.
void HeadlessGame::TapAt(float x, float y) {
    engine::PointerInput& p = engine_->pointer();
    p.Press({x, y});
    p.Release({x, y});
    engine_->Frame(engine_->config().frameDelta);
    NoteCarLives();
}

namespace {
// The body also serves a later entry of the list.
bool TakenOver(const std::vector<Car*>& cars, size_t i) {
    // Only later entries are searched, so the last entry of a body counts as its current one. In
    // the list A B A, entry 0 is taken over and entries 1 and 2 are not.
    for (size_t j = i + 1; j < cars.size(); ++j)
        if (cars[j] == cars[i]) return true;
    return false;
}
}  // namespace

// Keeps carLives_ the same length as the level's car list and refreshes every entry that still
// owns its body. Does nothing while there is no level.
void HeadlessGame::NoteCarLives() {
    if (!scene_.level) return;
    const auto& cars = scene_.level->carsSpawn;
    if (carLives_.size() > cars.size()) carLives_.clear();  // a new level's list
    // Growing adds blank entries at the end and leaves the earlier snapshots alone, so the history
    // survives when a garage appends a car.
    if (carLives_.size() < cars.size()) carLives_.resize(cars.size());
    for (size_t i = 0; i < cars.size(); ++i) {
        // Skipped on purpose: the body now shows another car, and writing it here would wipe out
        // the last state of the car that left.
        if (TakenOver(cars, i)) continue;
        const Car* c = cars[i];
        carLives_[i] = {int(c->carColorType), int(c->carType), c->passengerAmount,
                        c->transform()->position(), c->transform()->heading()};
    }
}

// Null for an index outside the list, negative ones included. A taken-over entry still returns the
// shared body, so ask carGone before treating it as that entry's car.
Car* HeadlessGame::car(int index) const {
    const auto& cars = scene_.level->carsSpawn;
    return index >= 0 && index < int(cars.size()) ? cars[size_t(index)] : nullptr;
}

// An index outside the list is answered with false, not as gone, so callers test car() first, as
// TapCar does.
bool HeadlessGame::carGone(int index) const {
    const auto& cars = scene_.level->carsSpawn;
    if (index < 0 || index >= int(cars.size())) return false;
    const Car* c = cars[size_t(index)];
    // An inactive object alone is not enough: without a slot the car has not driven off, it is
    // merely not shown. A reused body counts as gone even though its object may be active again.
    return TakenOver(cars, size_t(index)) || (c->hasSlot && !c->gameObject()->activeInHierarchy());
}

engine::Vec2 HeadlessGame::ScreenPointOf(const engine::SceneObject& o) const {
    // The collider's centre is preferred because it lies inside what a tap has to hit, while the
    // object's own position may be off to one side.
    auto* box = o.GetComponent<engine::BoxCollider>();
    engine::Vec3 centre = box ? box->worldCenter() : o.transform().position();
    engine::Vec3 s = scene_.camera->WorldToScreenPoint(centre);
    return {s.x, s.y};
}

engine::Vec2 HeadlessGame::CarScreenPoint(int index) const {
    Car* c = car(index);
    // (0, 0) stands for "no such car" but is also a real screen point, so check the index before
    // tapping it.
    return c ? ScreenPointOf(*c->gameObject()) : engine::Vec2(0, 0);
}

engine::Rect HeadlessGame::CarTapTarget(int index, bool outline) const {
    Car* c = car(index);
    const auto* box = c ? c->gameObject()->GetComponent<engine::BoxCollider>() : nullptr;
    // No car or no collider gives an empty rectangle.
    if (!box) return {};
    // A copy, so the changes below leave the pointer's live rule alone. With outline set, the
    // minimum size and the slack are zero and the result is the box without the near-miss margin.
    engine::PointerInput::NearMiss rule = engine_->pointer().nearMiss;
    if (outline) rule.minSize = rule.slack = 0;
    return engine::PointerInput::TapTarget(*box, rule);
}

// Success means the tap was delivered, not that the car moved: a blocked car, or a popup in front
// of it, also returns success.
engine::Result<void> HeadlessGame::TapCar(int index) {
    if (!car(index))
        return engine::Fail("no car " + std::to_string(index) + " (the level has " +
                            std::to_string(scene_.level->carsSpawn.size()) + ")");
    if (carGone(index)) return engine::Fail("car " + std::to_string(index) + " has left the board");
    engine::Vec2 p = CarScreenPoint(int(index));
    TapAt(p.x, p.y);
    return {};
}

engine::Result<void> HeadlessGame::TapSlot(int rank) {
    for (Slot* s : scene_.slots->adsSlots) {
        // The rank is compared with slotIndex, not with the place in the list.
        if (s->slotIndex != rank) continue;
        engine::Vec2 p = ScreenPointOf(*s->gameObject());
        TapAt(p.x, p.y);
        // Leaves the loop at once: TapAt has just run a frame, in which the game may have changed
        // the list being walked.
        return {};
    }
    return engine::Fail("no ads slot of rank " + std::to_string(rank));
}

engine::Result<engine::Vec2> HeadlessGame::ButtonScreenPoint(const std::string& path) {
    engine::SceneObject* o = engine_->scene().FindPath(path);
    // The whole parent chain must be active. Whether the button is interactable or covered is not
    // tested here; PressableButtons does that.
    if (!o || !o->activeInHierarchy()) return engine::Fail("no active object at '" + path + "'");
    auto* button = o->GetComponent<engine::Button>();
    auto* rect = o->GetComponent<engine::RectTransform>();
    if (!button || !rect) return engine::Fail("'" + path + "' is not a button");
    engine::Rect r = engine_->ui().CanvasToScreen(rect->CanvasRect());
    // The centre in screen coordinates: a left edge of 100 and a width of 40 give x = 120.
    return engine::Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
}

engine::Result<void> HeadlessGame::Press(const std::string& path) {
    auto at = ButtonScreenPoint(path);
    if (!at.ok()) return engine::Fail(at.error());
    // Taps the centre as a finger would, so anything lying over the button there receives the tap
    // instead.
    TapAt(at.value().x, at.value().y);
    return {};
}

std::vector<std::string> HeadlessGame::PressableButtons() {
    // Topmost first: the draw list runs back to front. A button takes a
    // press when a press at its centre reaches it, not something above it.
    std::vector<std::string> out;
    const std::vector<engine::Graphic*>& drawn = engine_->ui().DrawList();
    std::vector<engine::Graphic*> hits;
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        engine::SceneObject* o = (*it)->gameObject();
        auto* button = o->GetComponent<engine::Button>();
        if (!button || !button->isActiveAndEnabled() || !button->interactable) continue;
        auto* rect = o->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        engine::Rect r = engine_->ui().CanvasToScreen(rect->CanvasRect());
        if (engine_->ui().RaycastAll({r.x + r.width * 0.5f, r.y + r.height * 0.5f}, hits) == 0)
            continue;
        engine::Component* handler = nullptr;
        // Climbs from the topmost hit to the nearest object with a live pointer handler. A label
        // drawn on a button thus counts as the button, while a popup's panel above it leads to
        // another handler or to none.
        for (engine::Transform* t = hits.front()->transform(); t && !handler; t = t->parent())
            for (const auto& c : t->gameObject()->components())
                if (c->HandlesPointer() && c->isActiveAndEnabled()) {
                    handler = c.get();
                    break;
                }
        if (handler != button) continue;
        std::string path = o->Path();
        // A path is listed once, even when several drawn objects share it.
        if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(std::move(path));
    }
    return out;
}

void HeadlessGame::Back() {
    if (BackKey::Instance) BackKey::Instance->Press();
}

std::vector<std::string> HeadlessGame::TakeToasts() {
    // The first call also switches keeping on, so in a game created without recordEvents it
    // returns nothing and the following calls return what has come since.
    keepToasts_ = true;
    std::vector<std::string> out;
    // The swap hands the strings over without copying them and leaves the kept list empty.
    out.swap(toasts_);
    return out;
}

namespace {
json Vec(engine::Vec3 v) {
    // Three decimals, so 1.23456 is written as 1.235 and float noise below a thousandth does not
    // reach the text.
    auto round3 = [](float f) { return std::round(double(f) * 1000.0) / 1000.0; };
    return json::array({round3(v.x), round3(v.y), round3(v.z)});
}
// The entry a car answers to now: its latest, as a garage appends a pooled
// car again when it takes it over.
int IndexOf(const std::vector<Car*>& cars, const Car* c) {
    // Runs from the last index down to 0: the test comes before the decrement, so the unsigned
    // counter never wraps inside the loop. In the list A B A, the answer for A is 2, the same
    // entry TakenOver leaves as current.
    for (size_t i = cars.size(); i-- > 0;)
        if (cars[i] == c) return int(i);
    return -1;
}
}  // namespace

void HeadlessGame::AddServicesState(json& s) const {
    engine::PlatformServices& platform = engine_->services();
    // Null when another kind of ad network is installed. The fields that need it then read false
    // or 0, and the others are still filled.
    auto* network = dynamic_cast<engine::LocalAdNetwork*>(platform.ads.get());
    // Without a ManagerAds the keys "ads" and "consent" are left out altogether, so a reader must
    // not count on them.
    if (const ManagerAds* ads = services_.ads) {
        s["ads"] = {
            {"available", platform.ads->IsRewardedVideoAvailable()},
            {"showing", network && network->showing()},
            {"loading", network && network->loading()},
            {"secondsLeft", network ? std::ceil(double(network->secondsLeft())) : 0.0},
            {"confirmShown", services_.videoOverlay && services_.videoOverlay->confirming()},
            {"callbackStored", bool(ads->OnCompleteRewardMethod)},
            {"countLoadRewardVideo", ads->countLoadRewardVideo},
            {"receivedRewardComplete", ads->receivedRewardComplete},
            {"loadsRequested", ads->loadsRequested},
            {"isNoAds", ads->isNoAds}};
        auto* consent = dynamic_cast<engine::LocalConsentService*>(platform.consent.get());
        s["consent"] = {{"flagsPassed", ads->consentPassed},
                        {"loadsSinceFlag", ads->loadsSinceConsent},
                        {"formShown", services_.consentForm && services_.consentForm->shown()},
                        {"formsShown", consent ? consent->formsShown : 0}};
    }
    json schedule = json::array();
    for (const engine::ScheduledNotification& n : platform.notifications->Scheduled())
        schedule.push_back({{"title", n.title},
                            {"body", n.text},
                            {"fireTime", engine::FormatDateTime(n.fireTime)},
                            {"repeatDays", n.repeatDays}});
    s["notifications"] = schedule;
    s["analyticsEnabled"] = platform.analytics->collectionEnabled();
}

// More than a read: it refreshes the car snapshots, empties the toasts, moves the sound mark, and
// switches toast and event recording on if they were off. Two readers of the same game would
// therefore share those lists between them.
std::string HeadlessGame::StateJson() {
    GameManager* gm = scene_.game;
    Level* level = scene_.level;
    SlotManager* slots = scene_.slots;
    PassengerManager* q = scene_.queue;
    json s;
    s["t"] = std::round(engine_->time().time * 1000.0) / 1000.0;
    s["currentLevel"] = gm->currentLevel;
    s["levelIndex"] = gm->_levelIndex;
    s["coin"] = engine::Prefs::GetInt(PrefKeys::coin);
    s["timeScale"] = engine_->time().timeScale;
    s["pauses"] = engine_->pauses().held();
    s["savesFailing"] = engine::Prefs::SavesFailing();
    s["framesDrawn"] = framesDrawn;

    // Must come before the loop: it guarantees that carLives_ has an entry for each car the loop
    // looks up.
    NoteCarLives();
    json cars = json::array();
    for (size_t i = 0; i < level->carsSpawn.size(); ++i) {
        const Car* c = level->carsSpawn[i];
        if (TakenOver(level->carsSpawn, i)) {
            // Its body serves a later entry now: this one tells how it left.
            const CarLife& life = carLives_[i];
            // The car left full, so seats, passengers and seated all repeat the one stored count.
            // There is no screen point, because the body now stands wherever its later entry is.
            cars.push_back({{"i", i},
                            {"gone", true},
                            {"active", false},
                            {"color", life.color},
                            {"size", life.size},
                            {"pos", Vec(life.pos)},
                            {"heading", std::round(double(life.heading) * 10.0) / 10.0},
                            {"layer", "Default"},
                            {"hasSlot", true},
                            {"canMove", false},
                            {"mystery", false},
                            {"seats", life.seats},
                            {"passengers", life.seats},
                            {"seated", life.seats},
                            {"screen", nullptr}});
            continue;
        }
        cars.push_back(
            {{"i", i},
             {"gone", carGone(int(i))},
             {"active", c->gameObject()->activeInHierarchy()},
             {"color", int(c->carColorType)},
             {"size", int(c->carType)},
             {"pos", Vec(c->transform()->position())},
             {"heading", std::round(double(c->transform()->heading()) * 10.0) / 10.0},
             {"layer", std::string(engine::Layers::LayerToName(c->gameObject()->layer()))},
             {"hasSlot", c->hasSlot},
             {"canMove", c->_canMove},
             {"mystery", c->questionMark && c->questionMark->activeSelf()},
             {"seats", c->passengerAmount},
             {"passengers", c->currentPassenger},
             {"seated", c->_currentChiar},
             {"screen",
              {std::round(double(CarScreenPoint(int(i)).x)),
               std::round(double(CarScreenPoint(int(i)).y))}}});
    }
    s["cars"] = cars;

    json slotList = json::array();
    for (const Slot* sl : slots->slots) {
        json e;
        bool isVip = sl == slots->vipSLot;
        // "vip" is decided first, yet the test below looks only at openByAds, so a VIP slot with
        // that flag would also carry a rank and hasOpen.
        e["kind"] = isVip ? "vip" : (sl->openByAds ? "ads" : "open");
        if (sl->openByAds) {
            e["rank"] = sl->slotIndex;
            e["hasOpen"] = sl->hasOpen;
        }
        e["isEmpty"] = sl->isEmpty.get();
        // Null for an empty slot and also for a car that is not in the level's list.
        int idx = sl->carInSlot ? IndexOf(level->carsSpawn, sl->carInSlot) : -1;
        e["car"] = idx >= 0 ? json(idx) : json(nullptr);
        slotList.push_back(e);
    }
    s["slots"] = slotList;
    s["emptySlot"] = slots->emptySlot.get();
    s["canMoveByVipSlot"] = slots->canMoveByVipSlot;

    json queue = json::array();
    for (const Passenger* p : q->passengers) queue.push_back(int(p->passengerColorType));
    s["queue"] = queue;
    json pending = json::array();
    for (ColorType c : q->passengerColors) pending.push_back(int(c));
    s["pending"] = pending;
    s["walking"] = q->passengersOutQueue.size();
    s["passengersLeft"] = q->_currentPassengerAmount;
    s["passsengerInPos"] = q->passsengerInPos;
    s["isFirstPassengerMoving"] = q->isFirstPassengerMoving;
    s["isLose"] = gm->isLose;
    s["won"] = q->won();

    json garages = json::array();
    for (const CarBox* b : level->carBoxes)
        garages.push_back(
            {{"remaining", b->carRemain}, {"active", b->gameObject()->activeInHierarchy()}});
    s["garages"] = garages;
    json belts = json::array();
    for (const ConveyorBeltController* b : level->conveyorBeltControllers) {
        json ids = json::array();
        // A belt car that is not in the level's list appears as -1 here, where a slot would give
        // null.
        for (const Car* c : b->cars) ids.push_back(IndexOf(level->carsSpawn, c));
        belts.push_back(
            {{"stopped", b->_isStop}, {"firstCarIndex", b->firstCarIndex}, {"cars", ids}});
    }
    s["belts"] = belts;

    PlayScreen* screen = scene_.screen;
    auto objectOf = [](engine::Component* c) { return c ? c->gameObject() : nullptr; };
    json popups = json::array();
    // The order is fixed and says nothing about which popup lies on top. Only the popup's own flag
    // is tested, and popups the scene was built without are passed over.
    for (engine::SceneObject* p :
         {screen->winPopup ? screen->winPopup->gameObject() : nullptr, objectOf(screen->losePopup),
          objectOf(screen->continuePopup), objectOf(screen->replayPopup),
          objectOf(screen->sortPopUp), objectOf(screen->shufflePopup),
          objectOf(screen->vipSlotPopup), objectOf(screen->parkingPopup),
          objectOf(screen->settingPopup), screen->popupRate})
        if (p && p->activeSelf()) popups.push_back(p->name());
    if (BackKey::Instance && BackKey::Instance->quitPopup &&
        BackKey::Instance->quitPopup->gameObject()->activeSelf())
        popups.push_back("QuitPopup");
    if (screen->hintPopup && screen->hintPopup->gameObject()->activeSelf())
        popups.push_back("HintPopup");
    if (screen->symbolLegend && screen->symbolLegend->gameObject()->activeSelf())
        popups.push_back("SymbolLegend");
    const int card = screen->introCards ? screen->introCards->shownFeature() : -1;
    if (card >= 0) popups.push_back("IntroCard");
    s["popups"] = popups;
    if (const HintBooster* h = HintBooster::Instance) {
        using K = rules::Hint::Kind;
        // Indexed by the enum's value, so both tables must keep the enum's order and length. A
        // value added without its word would read past the end.
        const char* phases[] = {"idle", "searching", "ready", "showing"};
        const char* kinds[] = {"searching", "proven", "nowin", "guess"};
        // The kind is null while idle, since a value left from an earlier search means nothing
        // then. "proven" also needs a car, because the verdict is about a particular one.
        json hint = {{"phase", phases[int(h->phase)]},
                     {"kind", h->phase == HintBooster::Phase::Idle ? json(nullptr)
                                                                   : json(kinds[int(h->kind)])},
                     {"car", h->car >= 0 ? json(h->car) : json(nullptr)},
                     {"proven", h->kind == K::Proven && h->car >= 0},
                     {"helps", h->helps.empty() ? json(nullptr) : json(h->helps)},
                     {"message", h->message}};
        s["hint"] = hint;
    }
    json rating;
    const RateGame* rate =
        screen->popupRate ? screen->popupRate->GetComponent<RateGame>() : nullptr;
    rating["shown"] = rate && rate->gameObject()->activeSelf();
    rating["stars"] = rate ? rate->litStars() : 0;
    // If both buttons were active, "rate" would win; with neither, or with no rating popup, the
    // value is null.
    rating["button"] = rate && rate->buttonRate && rate->buttonRate->activeSelf() ? json("rate")
                       : rate && rate->buttonOK && rate->buttonOK->activeSelf()   ? json("ok")
                                                                                  : json(nullptr);
    s["rating"] = rating;
    s["buttons"] = PressableButtons();
    s["scene"] = std::string(sceneName());
    s["offlinePopup"] = watch_ && watch_->popupShown();
    if (const TutManager* tut = scene_.tut) {
        json taps = json::array();
        for (size_t i = 0; i < level->carsSpawn.size(); ++i) {
            const engine::SceneObject* o = level->carsSpawn[i]->gameObject();
            const auto* box = o->GetComponent<engine::BoxCollider>();
            // The same conditions a tap needs: a visible object with an enabled collider. A reused
            // body is listed once, under its latest entry.
            if (o->activeInHierarchy() && box && box->enabled() && !TakenOver(level->carsSpawn, i))
                taps.push_back(i);
        }
        s["tutorial"] = {{"done", tut->_isDoneTuttor},
                         {"currentStage", tut->currentStage},
                         {"hand", tut->hand && tut->hand->gameObject()->activeInHierarchy()},
                         {"tappable", taps}};
    }
    if (WinPopup* w = screen->winPopup) {
        const bool shown = w->gameObject()->activeInHierarchy();
        // The values are filled in even while the popup is hidden, so look at "shown" before
        // relying on them.
        s["win"] = {{"shown", shown},
                    {"multiplier", w->RewardBonus()},
                    {"rewardBonus", w->rewardBonus ? w->rewardBonus->text : ""},
                    {"bonusText", w->bonusText ? w->bonusText->text : ""},
                    {"paying", w->isPaying()},
                    {"coinsInFlight", w->moneyClaimFx ? w->moneyClaimFx->coinsInFlight() : 0},
                    {"banner", w->bannerText ? w->bannerText->text : ""},
                    {"confetti", w->confetti ? w->confetti->falling() : 0}};
    }
    // The cause a shown continue or lose popup names; null with neither shown.
    json reason = nullptr;
    // The continue popup is asked first, so its text is the one reported if both were active.
    if (screen->continuePopup && screen->continuePopup->gameObject()->activeSelf() &&
        screen->continuePopup->reasonText)
        reason = screen->continuePopup->reasonText->text;
    else if (screen->losePopup && screen->losePopup->gameObject()->activeSelf() &&
             screen->losePopup->reasonText)
        reason = screen->losePopup->reasonText->text;
    s["lossReason"] = reason;
    s["introCard"] = card >= 0 ? json(std::string(IntroCards::Name(card))) : json(nullptr);
    // The win popup's Share: the last link made, or why the last press made none.
    const ReplayRecorder* rec = gm ? &gm->replayRecorder : nullptr;
    s["shareLink"] = rec && !rec->lastLink.empty() ? json(rec->lastLink) : json(nullptr);
    s["shareRefused"] = rec && !rec->lastRefusal.empty() ? json(rec->lastRefusal) : json(nullptr);
    json greyed = json::array();
    // Only graphics in the draw list are looked at, so a greyed button on a closed popup is not
    // reported.
    for (const engine::Graphic* g : engine_->ui().DrawList())
        if (const auto* look = g->gameObject()->GetComponent<AffordLook>();
            look && look->isActiveAndEnabled() && look->looksDisabled())
            greyed.push_back(g->gameObject()->Path());
    s["unaffordable"] = greyed;
    const engine::HapticsBackend& haptics = engine_->haptics();
    s["haptics"] = {{"heavy", haptics.pulses},
                    {"light", haptics.lightPulses},
                    {"success", haptics.successPulses}};
    s["quitRequested"] = engine_->app().quitRequested;
    s["symbols"] = ColorSymbols::Shown();

    // Recording starts here when it was not asked for at creation, so events from before this
    // first read are not in the list.
    if (!events_) events_.emplace();
    json names = json::array();
    json params = json::array();
    for (Analytics::Recorder::Logged& e : events_->TakeLogged()) {
        if (!e.params.empty()) {
            json list = json::array();
            for (const engine::AnalyticsParam& p : e.params)
                std::visit(
                    [&](const auto& v) {
                        // The generic lambda keeps the parameter's own type, so a number stays a
                        // JSON number and a text stays a string.
                        list.push_back(json::array({p.name, v}));
                    },
                    p.value);
            // names.size() is the index this event is about to receive: for the third event it is
            // 2. The entry must therefore be made before the name is pushed, which also moves the
            // name away. Events without parameters have no entry.
            params.push_back({{"event", names.size()}, {"name", e.name}, {"params", list}});
        }
        names.push_back(std::move(e.name));
    }
    s["events"] = names;
    s["params"] = params;
    AddServicesState(s);
    s["toasts"] = TakeToasts();
    json sounds = json::array();
    // Only this backend keeps a log to read. With any other, such as a real device, the list stays
    // empty.
    if (auto* null = dynamic_cast<engine::NullAudioBackend*>(&engine_->audio())) {
        // Starts at the mark left by the previous call. If that call saw 5 entries and there are
        // now 8, entries 5 to 7 are looked at, and only the one-shot sounds among them are
        // reported.
        for (size_t i = soundsSeen_; i < null->events.size(); ++i)
            if (null->events[i].kind == "oneshot") sounds.push_back(null->events[i].clip);
        soundsSeen_ = null->events.size();
    }
    s["sounds"] = sounds;
    // Written without line breaks, as one line of text. nlohmann::json sorts object keys by
    // default, so the order of the assignments above does not show in the result.
    return s.dump();
}
