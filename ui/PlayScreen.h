#pragma once
// The in-game screen over the board: level number, coin balance, booster,
// replay and settings buttons, and the toast through which any part of the
// game tells the player something. It opens every popup of the play scene.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Button;
class Text;
class Image;
}  // namespace engine

class LosePopup;
class ParkingPopup;
class ContinuePopup;
class SortPopUp;
class ShufflePopup;
class VipSlotPopup;
class HintPopup;
class ReplayPopup;
class SettingPopup;
class RateGame;
class WinPopup;

class PlayScreen : public engine::Component {
  public:
    /// Set in Awake, cleared in OnDestroy; null in tests that build no screen (nothing shown).
    static PlayScreen* Instance;

    // ---- Built by BuildPlayScreenUi (ui/PlayScreenUi), never written after. ----
    LosePopup* losePopup = nullptr;
    ParkingPopup* parkingPopup = nullptr;
    ContinuePopup* continuePopup = nullptr;
    SortPopUp* sortPopUp = nullptr;
    ShufflePopup* shufflePopup = nullptr;
    VipSlotPopup* vipSlotPopup = nullptr;
    HintPopup* hintPopup = nullptr;
    ReplayPopup* replayPopup = nullptr;
    SettingPopup* settingPopup = nullptr;
    WinPopup* winPopup = nullptr;
    engine::Button* sortButton = nullptr;
    engine::Button* shuffleButton = nullptr;
    engine::Button* vipslotButton = nullptr;
    engine::Button* hintButton = nullptr;
    engine::Button* replayButton = nullptr;
    engine::Button* settingButton = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* coinText = nullptr;
    engine::SceneObject* notiGO = nullptr;
    engine::Image* notiImg = nullptr;
    engine::Text* notiText = nullptr;
    engine::SceneObject* popupRate = nullptr;
    std::string _level = "LEVEL ";                     // the level text's prefix
    std::string noAds = "VIDEO ADS NOT AVAILABLE!!!";  // the toast of an offer with no video

    /// The player closed the rating popup: not offered again this run (RateGame writes it).
    bool isClose = false;

    void Awake() override { Instance = this; }
    /// Wires the five buttons (each opens its popup, then logs its OPEN
    /// event) and hides the toast.
    void Start() override;
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    /// Posts a toast: 0.2 s in to alpha 0.7, 0.5 s held, 0.5 s out, on
    /// unscaled time. A second toast restarts the whole run from alpha 0.
    void ShowNoti(std::string_view noti);
    /// CloseOffers(), the lose popup by plain activation (the clock runs), then
    /// "LOSE_LEVEL_<level>".
    void ShowLose();
    /// The extra-slot offer for the slot that `callback` unlocks.
    void ShowParking(std::function<void()> callback);
    /// CloseOffers(), the continue offer by plain activation; no event.
    void ShowConinue();
    /// CloseOffers(), ShowRate(), then the win popup.
    void ShowWin();
    /// "LEVEL <levelIndex>" and the balance, as the controller tells them.
    void SetLevelText(int levelIndex);
    void SetCoinText(int coin);
    /// The VIP booster's button: hidden while the booster is armed, back at every build.
    void ActiveVipSlotButton(bool isActive);
    /// The rating popup when (currentLevel - 1) % 5 == 0, "rateGame" is 0 and
    /// the player has not closed it in this run.
    void ShowRate();
    /// Closes the booster, extra-slot and settings popups that show (each
    /// releases its pause): the win and lose moments call it, so no offer
    /// stays open, stopping the clock, behind the popup that ends the level.
    void CloseOffers();
    /// The win, lose or continue popup shows: the booster and settings
    /// buttons do nothing.
    bool LevelOver() const;
    /// LevelOver(), or the level is won (progress already names the next
    /// level, so nothing is sold for it): the booster buttons do nothing.
    bool BoostersClosed() const;
    /// Closes the popups that belong to the level on the board (continue,
    /// lose, replay and win): called whenever the level is built again, so
    /// none is left over a fresh board. The win popup joins here.
    void HideLevelPopups();

    /// Told of every toast posted (the headless driver sets it, for the run); the
    /// screen itself keeps none.
    std::function<void(std::string_view)> toastSink;

  private:
    /// The toast's fade in, hold and fade out; runs on the toast's image.
    engine::Routine RunToast();
};
