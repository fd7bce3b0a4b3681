#pragma once
// The in-game screen over the board: level number, coin balance, booster,
// replay and settings buttons, and the toast through which any part of the
// game tells the player something. It opens every popup of the play scene.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Button;
class Text;
class Image;
}  // namespace engine

class PopupBase;
class SettingPopup;

class PlayScreen : public engine::Component {
  public:
    static PlayScreen* Instance;

    engine::SceneObject* losePopup = nullptr;
    PopupBase* parkingPopup = nullptr;
    engine::SceneObject* continuePopup = nullptr;
    PopupBase* sortPopUp = nullptr;
    PopupBase* shufflePopup = nullptr;
    PopupBase* vipSlotPopup = nullptr;
    engine::SceneObject* replayPopup = nullptr;
    SettingPopup* settingPopup = nullptr;
    engine::SceneObject* winPopup = nullptr;
    engine::Button* sortButton = nullptr;
    engine::Button* shuffleButton = nullptr;
    engine::Button* vipslotButton = nullptr;
    engine::Button* replayButton = nullptr;
    engine::Button* settingButton = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* coinText = nullptr;
    std::string _level = "LEVEL ";
    engine::SceneObject* notiGO = nullptr;
    engine::Image* notiImg = nullptr;
    engine::Text* notiText = nullptr;
    engine::SceneObject* popupRate = nullptr;
    std::string noAds = "VIDEO ADS NOT AVAILABLE!!!";
    bool isClose = false;

    void Awake() override { Instance = this; }
    void Start() override;
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    void ShowNoti(const std::string& noti);
    void ShowLose();
    void ShowParking(std::function<void()> callback);
    void ShowConinue();
    void ShowWin();
    void SetLevelText(int levelIndex);
    void SetCoinText(int coin);
    void ActiveVipSlotButton(bool isActive);
    void ShowRate();

    /// Told of every toast posted (the headless driver reports them); the
    /// screen itself keeps none.
    std::function<void(const std::string&)> toastSink;
    /// What the extra-slot popup would run once paid (until the popup exists).
    std::function<void()> pendingParking;
};
