/*
 * Runs the play scene from one component: on waking it builds lookup tables and reads saved
 * progress, and Start builds the first board. A win goes through LevelUpData, which moves and
 * saves the two level numbers, then LevelUp, which has SpawnLevel parse the text, deal its colours
 * and fill the board. Replay rebuilds from the levelDataJSON that SpawnLevel left behind. Both
 * builds reseed the random stream, restart the recorder and open a new attempt, which NoteJam and
 * RecordJam later report on. Boosters and continues mark the recording as refused, so ShareReplay
 * depends on what was used during the level.
 */
#include "game/GameManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "cars/Car.h"
#include "cars/CarBox.h"
#include "cars/Plane.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectPool.h"
#include "engine/input/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/App.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "game/Counters.h"
#include "game/Level.h"
#include "game/PrefKeys.h"
#include "parking/PassengerManager.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"
#include "services/Analytics.h"
#include "services/PlayRecords.h"
#include "services/StringData.h"
#include "ui/ContinuePopup.h"
#include "ui/IntroCards.h"
#include "ui/PlayScreen.h"
#include "ui/camera/BoardFraming.h"
#include "ui/tutorial/TutManager.h"

GameManager* GameManager::Instance = nullptr;

using engine::Prefs::GetInt;
using engine::Prefs::SetInt;

void GameManager::Awake() {
    Instance = this;
    _carSizeDictionary.clear();
    // A key listed twice keeps its last entry, because each assignment replaces the one before.
    for (const auto& a : carSizeConfig.sizeAttributes) _carSizeDictionary[a.index] = a.prefab;
    _carDirectionDictionary.clear();
    for (const auto& d : directionConfig.directions) _carDirectionDictionary[d.index] = d.direction;
    LoadDataPref();
    engine::Engine::Current().app().targetFrameRate = 60;
}

void GameManager::OnDestroy() {
    // Only the current holder clears the pointer, so destroying an older controller after a new
    // one has woken leaves the new one in place.
    if (Instance == this) Instance = nullptr;
}

void GameManager::Start() {
    SpawnLevel();
    ActiveBlur(false);
}

void GameManager::LoadDataPref() {
    PrefKeys::WriteFirstRunDefaults();
    // An edited or damaged store must not start the game on a negative
    // balance or a number that overflows at the next win.
    currentLevel = counters::Read(PrefKeys::level, 1, INT_MAX);
    _levelIndex = counters::Read(PrefKeys::levelIndex, 1, INT_MAX);
    if (PlayScreen::Instance) {
        PlayScreen::Instance->SetLevelText(_levelIndex);
        // The balance has no field of its own here: SpendCoin and AddCoin read it from the store
        // again on each call.
        PlayScreen::Instance->SetCoinText(counters::Read(PrefKeys::coin, 0, INT_MAX));
    }
    // Sound and haptics are on only at exactly 1, while symbols are on at anything but 0: a stored
    // 2 means no music, no pulses and symbols shown.
    canPlayMusic = GetInt(PrefKeys::sound) == 1;
    canHaptic = GetInt(PrefKeys::haptic) == 1;
    showSymbols = GetInt(PrefKeys::symbols) != 0;
    PlayMusic(canPlayMusic);
}

void GameManager::Haptic(Feel feel) const {
    if (!canHaptic) return;
    switch (feel) {
        case Feel::Blocked:
            engine::Haptics::Heavy();
            break;
        case Feel::Good:
            engine::Haptics::Light();
            break;
        case Feel::Win:
            engine::Haptics::Success();
            break;
    }
}

// The balance is read once, before the callback, and the new one is computed from that reading, so
// a callback that changes the coins itself would have its change overwritten. With 50 coins and a
// price of 60 the callback never runs; with a price of 50 it runs and 0 is stored.
void GameManager::SpendCoin(int spendCoin, engine::Callback callback) {
    const int b = counters::Read(PrefKeys::coin, 0, INT_MAX);
    if (b < spendCoin) {
        if (PlayScreen::Instance) PlayScreen::Instance->ShowNoti("Not enough coin");
        return;
    }
    if (callback) callback();
    Haptic(Feel::Good);                                    // a purchase
    const int left = b - (spendCoin > 0 ? spendCoin : 0);  // 0 <= price <= b: no overflow
    SetInt(PrefKeys::coin, left);
    if (PlayScreen::Instance) PlayScreen::Instance->SetCoinText(left);
}

void GameManager::AddCoin(int addCoin) {
    // Add's default bounds apply, so a negative amount stops at zero: 5 coins and -8 leave 0, not
    // -3.
    const int c = counters::Add(counters::Read(PrefKeys::coin, 0, INT_MAX), addCoin);
    SetInt(PrefKeys::coin, c);
    if (PlayScreen::Instance) PlayScreen::Instance->SetCoinText(c);
}

const std::string& GameManager::GetSizePrefab(int index) const {
    // The result is a reference, so the miss case needs a string that outlives the call. A found
    // name refers into the map and is valid until Awake clears it.
    static const std::string none;
    auto it = _carSizeDictionary.find(index);
    if (it == _carSizeDictionary.end()) {
        engine::log::Error(engine::log::Format("no car template for size key %d", index));
        return none;
    }
    return it->second;
}

engine::Quat GameManager::GetDirection(int index) const {
    auto it = _carDirectionDictionary.find(index);
    if (it == _carDirectionDictionary.end()) {
        engine::log::Error(engine::log::Format("no rotation for direction key %d", index));
        return engine::Identity();
    }
    return engine::Euler(it->second);
}

// Expects LevelUpData to have run already: it shows and builds whatever the two level numbers say
// now, so without that step the same level would come up again. The slots are reset before the new
// board is built.
void GameManager::LevelUp() {
    if (PlayScreen::Instance) {
        PlayScreen::Instance->SetLevelText(_levelIndex);
        PlayScreen::Instance->ActiveVipSlotButton(true);
    }
    if (SlotManager::Instance) SlotManager::Instance->ResetSlots();
    // ResetSlots disarms the VIP booster; its overlays go with it.
    ActiveBlur(false);
    SpawnLevel();
}

// With 30 texts, 28 leads to 29 and 29 leads back to 25, so wins alone never reach text 30. With
// 10 texts, 9 leads to 10, and 10 stays at 10. An empty list gives 1, which keeps the number
// 1-based.
int GameManager::NextLevel(int level, int count) {
    if (level < count - 1) return level + 1;
    // After the last text but one the game cycles from text 25. A shorter
    // list (a test or tool level set) must not step outside itself.
    return count >= 25 ? 25 : (count > 0 ? count : 1);
}

// The seed fills the upper 32 bits and the level the lower, so different pairs start from
// different 64-bit values, and the upper half of the mixed result is returned. DealColoursForPass
// steps its own shuffle with this function too, so a change here alters the dealt colours as well
// as the boards.
std::uint32_t GameManager::LevelSeed(std::uint32_t runSeed, int levelIndex) {
    // splitmix64's finaliser over both numbers: neighbouring levels get
    // unrelated streams.
    std::uint64_t z =
        (std::uint64_t(runSeed) << 32 | std::uint32_t(levelIndex)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return std::uint32_t((z ^ (z >> 31)) >> 32);
}

// Works the pass out from how far the shown number has run ahead of the text number, rounded up to
// whole tails. With 30 texts the tail is 25 to 29, so its length is 5: text 25 shown as level 30
// gives (5 + 4) / 5 = 1, and shown as level 35 gives (10 + 4) / 5 = 2. Shown as 25 there is no
// lead and the pass is 0.
int GameManager::LoopPass(int currentLevel, int levelIndex, int count) {
    const int first = NextLevel(count - 1, count);  // where a win on the last but one goes
    const int length = count - 1 - first + 1;       // the texts of the tail
    if (count < 26 || currentLevel < first || length < 1 || levelIndex <= currentLevel) return 0;
    return (levelIndex - currentLevel + length - 1) / length;
}

// Collects the distinct colours, shuffles a copy, then replaces each colour by the one at the same
// position in the copy. The collecting and replacing loops must visit the same lists: a colour met
// only while replacing would be looked up one past the end of the deal.
void GameManager::DealColoursForPass(LevelDataAtrribute& data, int currentLevel, int pass) {
    if (pass <= 0) return;
    std::vector<int> colours;
    auto note = [&](int c) {
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    };
    for (int c : data.GuestColor) note(c);
    for (const auto& c : data.CarInfo) note(c.carColor);
    for (const auto& g : data.GarageInfo)
        for (const auto& c : g.cars) note(c.carColor);
    for (const auto& b : data.ConveyorBeltInfo)
        for (const auto& c : b.cars) note(c.carColor);
    // One colour has nothing to swap with, and an empty list would make the size() - 1 below wrap
    // round.
    if (colours.size() < 2) return;
    // Sorting makes the deal depend on which colours occur, not on the order in which the lists
    // mention them.
    std::sort(colours.begin(), colours.end());
    // Fisher-Yates on a stream of the text's number and the pass; a deal that
    // leaves every colour in place turns by one, so the pass always differs.
    std::vector<int> dealt = colours;
    std::uint32_t state = LevelSeed(std::uint32_t(pass), currentLevel);
    for (size_t i = dealt.size() - 1; i > 0; --i) {
        state = LevelSeed(state, int(i));
        std::swap(dealt[i], dealt[state % (i + 1)]);
    }
    // For example 1, 2, 3 left unchanged becomes 2, 3, 1.
    if (dealt == colours) std::rotate(dealt.begin(), dealt.begin() + 1, dealt.end());
    // The lookup uses the untouched sorted list and each entry is mapped once, so replacements
    // don't chain: when 1 and 2 trade places, a 1 becomes 2 and stays 2.
    auto map = [&](int& c) {
        c = dealt[size_t(std::find(colours.begin(), colours.end(), c) - colours.begin())];
    };
    for (int& c : data.GuestColor) map(c);
    for (auto& c : data.CarInfo) map(c.carColor);
    for (auto& g : data.GarageInfo)
        for (auto& c : g.cars) map(c.carColor);
    for (auto& b : data.ConveyorBeltInfo)
        for (auto& c : b.cars) map(c.carColor);
}

// SpawnLevel and Replay both come through here with the same shown number, so a replay starts its
// draws from the same point as the first build. It has to run before the board is built.
void GameManager::ReseedForLevel() {
    if (!engine::Engine::HasCurrent()) return;
    engine::Engine& e = engine::Engine::Current();
    e.random().Seed(LevelSeed(e.config().seed, _levelIndex));
}

void GameManager::LevelUpData() {
    currentLevel = NextLevel(currentLevel, int(jsonDatas.size()));
    SetInt(PrefKeys::level, currentLevel);
    // The bounds hold the shown number at INT_MAX instead of letting it wrap to a negative one.
    _levelIndex = counters::Add(_levelIndex, 1, 1, INT_MAX);
    SetInt(PrefKeys::levelIndex, _levelIndex);
}

// The old queue and board are cleared before the stream is reseeded, so draws made during the
// clearing cannot shift those of the new board. The checks come after that, and each failure
// returns before the recorder or a new attempt starts.
void GameManager::SpawnLevel() {
    buildError_.clear();
    if (PlayScreen::Instance) PlayScreen::Instance->HideLevelPopups();
    if (PassengerManager::Instance) PassengerManager::Instance->Replay();
    if (levelManager) levelManager->ResetObject();
    ReseedForLevel();
    if (jsonDatas.empty()) {
        buildError_ = "no level texts";
        engine::log::Error("game: " + buildError_);
        return;
    }
    if (currentLevel < 1 || currentLevel > int(jsonDatas.size())) {
        // A saved level beyond the list (another level set): play the last one.
        int fixed = currentLevel < 1 ? 1 : int(jsonDatas.size());
        engine::log::Warn(engine::log::Format("game: saved level %d is outside 1..%d; playing %d",
                                              currentLevel, int(jsonDatas.size()), fixed));
        // Only the field is corrected here, not the store. A saved 40 in a list of 30 plays text
        // 30, and the next win then moves to 25 and saves that.
        currentLevel = fixed;
    }
    const LevelText& text = jsonDatas[size_t(currentLevel - 1)];
    auto parsed = ParseLevelText(text.text, text.fileName);
    if (!parsed.ok()) {
        buildError_ = parsed.error();
        engine::log::Error("game: " + buildError_);
        return;
    }
    levelDataJSON = std::move(parsed.value());
    // The colours are dealt into levelDataJSON itself, so Replay rebuilds with the same ones.
    // Dealing again there would permute them a second time. It must also follow the range
    // correction above, since the pass depends on currentLevel.
    DealColoursForPass(levelDataJSON.LevelData, currentLevel,
                       LoopPass(currentLevel, _levelIndex, int(jsonDatas.size())));
    const LevelDataAtrribute& data = levelDataJSON.LevelData;
    auto scales = LevelScales(data);
    if (levelManager) levelManager->SpawnLevel(data, scales.x, scales.z);
    // The camera frames the new board (its cars now stand).
    if (engine::Camera* cam = engine::Camera::main())
        if (auto* framing = cam->gameObject()->GetComponent<BoardFraming>()) framing->Frame();
    if (PassengerManager::Instance) PassengerManager::Instance->SpawnFirstTurn(data.GuestColor);
    BeginRecording();
    // Something new on this board is introduced before the queue runs in.
    if (PlayScreen::Instance && PlayScreen::Instance->introCards)
        PlayScreen::Instance->introCards->OfferFor(IntroCards::FeaturesOf(data, *this));
    const std::string t = ConvertLevelText(_levelIndex);
    // The stored flag limits the start event to the first build under this shown number, while the
    // play event below goes out on every successful build, replays included.
    if (GetInt(PrefKeys::StartLevel(t)) == 0) {
        SetInt(PrefKeys::StartLevel(t), 1);
        Analytics::LogEvent(StringData::START_LEVEL_ + t);
    }
    BeginAttempt();
    Analytics::LogEvent(StringData::PLAY_LEVEL_ + t);
}

void GameManager::Replay() {
    // Once the win has started, progress already names the next level:
    // replaying now would rebuild the old board under the new number.
    if (PassengerManager::Instance && PassengerManager::Instance->won()) {
        engine::log::Info("game: replay ignored, the level is already won");
        return;
    }
    if (PlayScreen::Instance) PlayScreen::Instance->HideLevelPopups();
    // No parsing and no dealing happen here: the data is used as the last successful build left
    // it.
    const LevelDataAtrribute& data = levelDataJSON.LevelData;
    auto scales = LevelScales(data);
    ReseedForLevel();
    if (levelManager) levelManager->ReplayLevel(data, scales.x, scales.z);
    if (PassengerManager::Instance) PassengerManager::Instance->SpawnFirstTurn(data.GuestColor);
    if (SlotManager::Instance) SlotManager::Instance->ResetSlots();
    isLose = false;
    BeginRecording();
    if (PlayScreen::Instance) PlayScreen::Instance->ActiveVipSlotButton(true);
    ActiveBlur(false);
    BeginAttempt();
    Analytics::LogEvent(StringData::PLAY_LEVEL_ + ConvertLevelText(_levelIndex));
}

void GameManager::BeginAttempt() {
    // A copy is kept because LevelUpData raises _levelIndex at a win, while records must name the
    // level that was built.
    attemptLevel = _levelIndex;
    attemptStartedAt = engine::Engine::HasCurrent() ? engine::Engine::Current().time().realtime : 0;
    jamSeconds = 0;
}

void GameManager::NoteJam() {
    // Each jam overwrites the last, and the time is measured from the build: an attempt begun at
    // 100 s with jams at 130 s and 190 s ends up with 90.
    if (engine::Engine::HasCurrent())
        jamSeconds = engine::Engine::Current().time().realtime - attemptStartedAt;
}

void GameManager::RecordJam(const char* outcome, const char* by) const {
    PlayRecords::Jam j;
    j.level = attemptLevel;
    j.text = currentLevel;
    if (PassengerManager::Instance)
        j.passengers = PassengerManager::Instance->_currentPassengerAmount;
    if (levelManager) {
        const std::vector<Car*>& cars = levelManager->carsSpawn;
        for (size_t i = 0; i < cars.size(); ++i) {
            const Car* c = cars[i];
            // Only cars still standing on the board count, so those with a slot and those switched
            // off are skipped.
            if (!c || c->hasSlot || !c->gameObject()->activeInHierarchy()) continue;
            // A garage may hand a departed car's body to a later entry: count the body once.
            if (std::find(cars.begin() + long(i) + 1, cars.end(), c) == cars.end()) ++j.cars;
        }
        // Cars still waiting inside a box are added up from its remaining count, separately from
        // the cars on the board.
        for (const CarBox* b : levelManager->carBoxes)
            if (b && b->gameObject()->activeInHierarchy()) j.garaged += b->carRemain;
    }
    if (SlotManager* slots = SlotManager::Instance) {
        j.slots = int(slots->slots.size());
        // Occupancy is derived from the free count: 7 slots with 3 empty give 4 parked.
        j.parked = j.slots - slots->emptySlot.get();
    }
    j.seconds = jamSeconds;
    PlayRecords::Loss(j, outcome, by ? by : "");
}

void GameManager::Revival() {
    // The continue gives its own reason for refusing the recording before Sort adds its own.
    replayRecorder.Refuse("the level was continued");
    Sort();
    isLose = false;
}

void GameManager::ContinueGranted() {
    if (PlayScreen::Instance && PlayScreen::Instance->continuePopup) {
        PlayScreen::Instance->continuePopup->Revival();
        return;
    }
    // The popup path has returned by now. The queue is sorted and the extra slot opened before the
    // queue resumes, so its new test sees both.
    Revival();
    if (SlotManager::Instance)
        if (Slot* s = SlotManager::Instance->FirstAdsSlot()) s->OpenParking();
    if (PassengerManager::Instance) PassengerManager::Instance->ResumeAfterContinue();
}

void GameManager::VipSlot() {
    if (SlotManager* slots = SlotManager::Instance) {
        // A second booster while one is armed or the plane is in the air would
        // hand the plane a second car and strand the first with its slot claimed.
        const bool flying = slots->plane && slots->plane->gameObject()->activeSelf();
        if (slots->canMoveByVipSlot || flying) {
            engine::log::Info("game: VIP booster ignored, one is already armed or flying");
            return;
        }
        slots->OpenVipSlot();
    }
    // Reached only when the request was not ignored above, so a rejected second press leaves the
    // recording as it was.
    replayRecorder.Refuse("the VIP plane was used");
    if (PlayScreen::Instance) PlayScreen::Instance->ActiveVipSlotButton(false);
    ActiveBlur(true);
}

void GameManager::Shuffle() {
    replayRecorder.Refuse("Shuffle was used");
    if (levelManager) levelManager->Shuffle();
}

void GameManager::Sort() {
    replayRecorder.Refuse("Sort was used");
    if (PassengerManager::Instance) PassengerManager::Instance->Sort(levelManager);
}

// Taps are stored with frame numbers, so the current frame is handed over as the starting point of
// the recording.
void GameManager::BeginRecording() {
    if (!engine::Engine::HasCurrent()) return;
    engine::Engine& e = engine::Engine::Current();
    // A link is played on a fresh profile: the run's seed a link assumes, and
    // on the first level its tutorial, as a new player meets it.
    bool fresh = e.config().seed == Replay::kSeed;
    if (currentLevel == 1)
        fresh = fresh && TutManager::Instance && !TutManager::Instance->_isDoneTuttor;
    replayRecorder.Begin(currentLevel, _levelIndex, e.time().runningFrames, fresh);
}

void GameManager::RecordTap(Car* car) {
    if (!car || !levelManager || !engine::Engine::HasCurrent()) return;
    engine::Engine& e = engine::Engine::Current();
    // A garage's car may come back from the pool: the latest entry is the car now.
    const auto& cars = levelManager->carsSpawn;
    int index = -1;
    // Searching from the end finds the newest entry of a reused car: in a list A, B, A, a tap on A
    // gives index 2. The decrement inside the condition lets the unsigned counter stop at zero
    // without wrapping.
    for (size_t i = cars.size(); i-- > 0;)
        if (cars[i] == car) {
            index = int(i);
            break;
        }
    if (index < 0) return replayRecorder.Refuse("a tapped car was not on the board's list");
    // A replay taps the centre of the car's collider, as the driver's `tap car` does.
    bool reaches = false;
    const engine::SceneObject* object = car->gameObject();
    const auto* box = object->GetComponent<engine::BoxCollider>();
    if (const engine::Camera* cam = engine::Camera::main(); cam && box) {
        const engine::Vec3 s = cam->WorldToScreenPoint(box->worldCenter());
        // The centre counts as reachable only if the pointer test at that screen point returns
        // this very object, so a car hidden behind another gives false. Without a camera or a
        // collider it stays false.
        reaches = e.pointer().WorldObjectAt({s.x, s.y}) == object;
    }
    replayRecorder.Tap(index, e.time().runningFrames, reaches, e.time().deltaTime <= 0);
}

// A refusal leaves lastLink untouched, so it may still hold an earlier link; success sets the link
// and clears lastRefusal.
engine::Result<std::string> GameManager::ShareReplay() {
    auto replay = replayRecorder.Make();
    if (!replay.ok()) {
        replayRecorder.lastRefusal = replay.error();
        return engine::Fail(replay.error());
    }
    std::string link;
    if (engine::Engine::HasCurrent()) link = engine::Engine::Current().app().pageAddress;
    link += "#replay=";
    link += EncodeReplay(replay.value());
    replayRecorder.lastLink = link;
    replayRecorder.lastRefusal.clear();
    return link;
}

void GameManager::LevelAddCar(Car* car) {
    if (levelManager) levelManager->AddCarToList(car);
}

void GameManager::PlayMusic(bool canPlay) {
    if (!music) return;
    if (canPlay)
        music->UnPause();
    else
        music->Pause();
}

void GameManager::Update() {
    // Once per run of refused saves: the store keeps trying on its own.
    const bool failing = engine::Prefs::SavesFailing();
    if (failing && !_toldSavesFailing && PlayScreen::Instance)
        PlayScreen::Instance->ShowNoti("Progress can't be saved right now");
    // The flag follows the state every frame, so it drops once saves work again and the next run
    // of failures gets its own toast.
    _toldSavesFailing = failing;
    engine::PointerInput& pointer = engine::Engine::Current().pointer();
    if (!pointer.GetButtonDown()) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vec2 p = pointer.position();
    // A screen point needs a depth to become a world point; the near clip distance puts the effect
    // just in front of the camera.
    StartRoutine(TapFx(cam->ScreenToWorldPoint(engine::Vec3(p.x, p.y, cam->nearClip))));
}

// The point is taken by value because the coroutine goes on after its caller has returned. Presses
// over the interface end it before anything is taken from the pool, and an effect that was spawned
// is handed back after the wait.
engine::Routine GameManager::TapFx(engine::Vec3 point) {
    if (IsPointerOverUIObject()) co_return;
    engine::SceneObject* fx = engine::Pool::Spawn(cusorFX, point, engine::Identity());
    if (!fx) co_return;
    co_await engine::Wait(1.0f);
    engine::Pool::Despawn(fx);
}

void GameManager::SpawnCarCollideFx(engine::Vec3 position) {
    StartRoutine(CollideFx(position));
}

engine::Routine GameManager::CollideFx(engine::Vec3 position) {
    engine::SceneObject* fx = engine::Pool::Spawn(carCollideFx, position, engine::Identity());
    if (!fx) co_return;
    co_await engine::Wait(0.6f);
    engine::Pool::Despawn(fx);
}

bool GameManager::IsPointerOverUIObject() const {
    return engine::Engine::Current().pointer().IsPointerOverUI();
}

void GameManager::ActiveBlur(bool isActive) {
    if (blurBot) blurBot->SetActive(isActive);
    if (blurTop) blurTop->SetActive(isActive);
}

std::string GameManager::ConvertLevelText(int level) {
    // Three digits are a minimum, not a limit: 7 gives "007" and 1234 gives "1234". The longest
    // int takes 11 characters plus the terminator, so 16 bytes are enough.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", level);
    return buf;
}

// Follows the order of a real win, numbers first and board second, because SpawnLevel builds
// whatever currentLevel names.
void GameManager::HackLevel() {
    LevelUpData();
    SetInt(PrefKeys::level, currentLevel);
    LevelUp();
}

void GameManager::HackCoin() {
    AddCoin(10000);
}
