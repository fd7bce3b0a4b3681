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

class Level;
class Car;

/// One level text of the list, with the file it came from (for messages).
struct LevelText {
    std::string fileName;
    std::string text;
};

class GameManager : public engine::Component {
  public:
    static GameManager* Instance;

    bool isLose = false;
    CoinSO coinConfig;
    std::string cusorFX = "TapFx";
    engine::AudioSource* music = nullptr;
    std::string carCollideFx = "CollideFx";
    engine::SceneObject* blurTop = nullptr;
    engine::SceneObject* blurBot = nullptr;
    CarSizeSO carSizeConfig;
    std::map<int, std::string> _carSizeDictionary;
    CarDirectionSO directionConfig;
    std::map<int, engine::Vec3> _carDirectionDictionary;
    int currentLevel = 1;
    std::vector<LevelText> jsonDatas;
    LevelDataJson levelDataJSON;
    Level* levelManager = nullptr;
    int _levelIndex = 1;
    bool canPlayMusic = true;
    bool canHaptic = true;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    int CurrentLevel() const { return currentLevel; }
    void LoadDataPref();
    /// Calls `callback` and charges the price when the balance allows it, else shows "Not enough
    /// coin".
    void SpendCoin(int spendCoin, engine::Callback callback);
    void AddCoin(int addCoin);
    /// The car template name stored under a size key; "" (with a log line) when absent.
    const std::string& GetSizePrefab(int index) const;
    engine::Quat GetDirection(int index) const;
    void LevelUp();
    void LevelUpData();
    /// The text a win on text `level` leads to in a list of `count` texts.
    static int NextLevel(int level, int count);
    /// The seed of a level's random stream: the run's seed and the level's
    /// shown number, so a build deals the same whatever was played before.
    static std::uint32_t LevelSeed(std::uint32_t runSeed, int levelIndex);
    void Replay();
    void Revival();
    /// What an accepted continue grants, whoever paid: the continue popup's
    /// Revival (Revival, the first locked ads slot opens, the popup hides, the
    /// queue is tested again); the same without the popup when there is none.
    void ContinueGranted();
    void VipSlot();
    void Shuffle();
    void Sort();
    void LevelAddCar(Car* car);
    void SpawnLevel();
    void PlayMusic(bool canPlay);
    void SpawnCarCollideFx(engine::Vec3 position);
    bool IsPointerOverUIObject() const;
    void ActiveBlur(bool isActive);
    static std::string ConvertLevelText(int level);
    void HackLevel();
    void HackCoin();

    /// The message of the last level build that failed, "" when it built.
    const std::string& buildError() const { return buildError_; }

  private:
    /// Seeds the engine's random stream for the level about to be built.
    void ReseedForLevel();
    engine::Routine TapFx(engine::Vec3 point);
    engine::Routine CollideFx(engine::Vec3 position);
    std::string buildError_;
    bool _toldSavesFailing = false;
};
