#pragma once
// The game controller of the play scene: progress and coins in the
// preference store, which level to play, the boosters, and small shared
// services (size and direction lookups, the level text for analytics, the
// pointer-over-UI test, tap and collision effects, blur, music).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "game/ConfigAssets.h"
#include "game/LevelData.h"
#include "game/ReplayRecorder.h"
#include "services/PlayRecords.h"

class Level;
class Car;

/// One level text of the list, with the file it came from (for messages).
struct LevelText {
    std::string fileName;
    std::string text;
};

class GameManager : public engine::Component {
  public:
    /// Set in Awake, cleared in OnDestroy; null in game-rule tests that build no controller.
    static GameManager* Instance;

    // ---- Authored: set by the scene builder before Awake, never written in play. ----
    CoinSO coinConfig;                       // coins per car size and booster prices
    CarSizeSO carSizeConfig;                 // size key -> car template
    CarDirectionSO directionConfig;          // direction key -> Euler angles in degrees
    std::string cusorFX = "TapFx";           // pool template shown where the board is tapped, 1 s
    std::string carCollideFx = "CollideFx";  // pool template shown where a stall strikes, 0.6 s
    engine::AudioSource* music = nullptr;    // the looping music; paused while sound is off
    engine::SceneObject* blurTop = nullptr;  // the VIP booster's dims (ActiveBlur)
    engine::SceneObject* blurBot = nullptr;
    std::vector<LevelText> jsonDatas;  // the level list, in play order (text 1 first)
    Level* levelManager = nullptr;     // the board

    // ---- Lookups built from the tables in Awake; one run. ----
    std::map<int, std::string> _carSizeDictionary;
    std::map<int, engine::Vec3> _carDirectionDictionary;

    // ---- Progress, mirrored from the store: read by LoadDataPref, written by
    // LevelUpData (saved at once); SpawnLevel brings currentLevel into the list. ----
    int currentLevel = 1;  // 1-based index into jsonDatas of the level being played
    int _levelIndex = 1;   // the level number the player sees; rises at every win, never cycles

    // ---- One level. ----
    LevelDataJson levelDataJSON;  // parsed by SpawnLevel; what Replay rebuilds
    /// Set by the queue when the level is lost (ShowRevial), cleared by Replay and Revival.
    bool isLose = false;
    /// The player's taps on this level, for the win popup's Share; started at every build.
    ReplayRecorder replayRecorder;
    // The attempt under way, for the game's own records (services/PlayRecords):
    // the number shown and the real time at its build (SpawnLevel, Replay).
    int attemptLevel = 0;
    double attemptStartedAt = 0;
    /// Real seconds from the attempt's build to its last jam (NoteJam).
    double jamSeconds = 0;

    // ---- Settings, mirrored from the store (LoadDataPref; the settings popup writes both). ----
    bool canPlayMusic = true;
    bool canHaptic = true;
    bool showSymbols = false;  // ColorSymbols reads and sets it

    /// Builds the lookups and reads progress (first-run defaults written); asks for 60 frames
    /// a second.
    void Awake() override;
    /// Builds the saved level.
    void Start() override;
    /// Shows the saves-failing toast once per run of failures, and the tap effect on a press.
    void Update() override;
    void OnDestroy() override;

    int CurrentLevel() const { return currentLevel; }
    /// Reads progress and settings from the store into the fields above and onto the play
    /// screen. A stored value outside its bounds reads as the nearest bound.
    void LoadDataPref();
    /// Calls `callback` and charges the price when the balance allows it, else shows "Not enough
    /// coin". The balance is saved at once; a negative price charges nothing.
    void SpendCoin(int spendCoin, engine::Callback callback);
    /// Adds to the saved balance (saturating) and shows it. Any time.
    void AddCoin(int addCoin);
    /// The car template name stored under a size key; "" (with a log line) when absent.
    const std::string& GetSizePrefab(int index) const;
    /// The rotation for a direction key; identity (with a log line) when absent.
    engine::Quat GetDirection(int index) const;
    /// From the win popup, after LevelUpData: resets the slots and builds the next board.
    void LevelUp();
    /// Saves the win: the next text and the next shown number. Once per won level (the queue's
    /// win sequence); LevelUp then builds it.
    void LevelUpData();
    /// The text a win on text `level` leads to in a list of `count` texts.
    static int NextLevel(int level, int count);
    /// The seed of a level's random stream: the run's seed and the level's
    /// shown number, so a build deals the same whatever was played before.
    static std::uint32_t LevelSeed(std::uint32_t runSeed, int levelIndex);
    /// How often the player has come round the endless tail before this
    /// build: 0 on the first pass (and on lists too short to loop), 1 after
    /// the first return from the last level, and so on.
    static int LoopPass(int currentLevel, int levelIndex, int count);
    /// On a later pass of the tail the level's colours are dealt anew, the
    /// same way for everyone: a permutation of the level's own colours drawn
    /// from the text's number and the pass, applied to the queue and every
    /// car alike, so the level is as winnable as on the first pass. Pass 0
    /// leaves the level as written.
    static void DealColoursForPass(LevelDataAtrribute& data, int currentLevel, int pass);
    /// Rebuilds the board being played from levelDataJSON (the replay and lose popups).
    /// Ignored, with a log line, once the win sequence has started.
    void Replay();
    /// The continue's grant without the popup's part: the Sort booster, and the level is no
    /// longer lost.
    void Revival();
    /// What an accepted continue grants, whoever paid: the continue popup's
    /// Revival (Revival, the first locked ads slot opens, the popup hides, the
    /// queue is tested again); the same without the popup when there is none.
    void ContinueGranted();
    /// Arms the VIP booster: the next tapped car is flown to the VIP slot. Ignored, with a log
    /// line, while one is armed or the plane is flying.
    void VipSlot();
    /// The boosters, once paid for: recolour the board's free cars, reorder the queue.
    void Shuffle();
    void Sort();
    /// A car released during play (garage, belt) joins the board's list.
    void LevelAddCar(Car* car);
    /// Clears the board and builds text `currentLevel` (one past the list: the last text, with a
    /// log line). A text that does not parse leaves the board empty and sets buildError().
    void SpawnLevel();
    /// An accepted tap on `car`, for the replay link: its entry in the board's
    /// list and whether a replay's tap at its centre reaches it. Call before
    /// the tap acts.
    void RecordTap(Car* car);
    /// The win popup's Share: the replay link of the game just won (the page's
    /// address and #replay=CODE; the fragment alone where there is no page), or
    /// why there is none. Kept in replayRecorder for the driver's state.
    engine::Result<std::string> ShareReplay();
    /// Pauses or resumes the music; no effect without a music source.
    void PlayMusic(bool canPlay);
    /// A pulse the hand feels, only while the vibration switch is on (canHaptic).
    enum class Feel { Blocked, Good, Win };
    void Haptic(Feel feel) const;
    void SpawnCarCollideFx(engine::Vec3 position);
    /// True while the pointer is over a UI element that takes input.
    bool IsPointerOverUIObject() const;
    /// Shows or hides the VIP booster's dims.
    void ActiveBlur(bool isActive);
    /// A level number as the three digits analytics events use ("007").
    static std::string ConvertLevelText(int level);
    /// The queue has jammed: notes how far into the attempt. Called by the queue's ShowRevial.
    void NoteJam();
    /// The jam is over (services/PlayRecords::Loss): "lost" at the lose popup,
    /// "continued" with how it was paid. The board is read as it stands now:
    /// cars still driving in at the jam may have taken passengers since.
    void RecordJam(const char* outcome, const char* by = "") const;
    /// Cheats with nothing bound to them: skip a level, add 10000 coins.
    void HackLevel();
    void HackCoin();

    /// The message of the last level build that failed, "" when it built.
    const std::string& buildError() const { return buildError_; }

  private:
    /// Seeds the engine's random stream for the level about to be built.
    void ReseedForLevel();
    /// The replay link's taps start again with the board just built.
    void BeginRecording();
    /// A build of the board: the attempt's number and start, and no jam yet.
    void BeginAttempt();
    engine::Routine TapFx(engine::Vec3 point);
    engine::Routine CollideFx(engine::Vec3 position);
    std::string buildError_;
    bool _toldSavesFailing = false;
};
