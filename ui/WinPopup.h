#pragma once
// The win popup: the level's coin reward, taken plain (no thanks) or
// multiplied by 2 to 5 for watching a rewarded video, the multiplier picked by
// a swinging arrow at the moment the reward is taken. A plain component, not
// a modal popup: the game clock keeps running while it shows. It pays through
// the coin-fly effect and then starts the next level.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Transform;
class TweenAnimation;
class Text;
class Button;
class SceneObject;
}  // namespace engine

class MoneyClaimFx;
class WinConfetti;

class WinPopup : public engine::Component {
  public:
    // ---- Built by BuildWinPopup (ui/WinPopupUi), never written after. ----
    /// Its rotation about z picks the multiplier.
    engine::Transform* arrow = nullptr;
    /// The arrow's authored swing, found on the arrow when the popup first shows.
    engine::TweenAnimation* _arrowSwing = nullptr;
    engine::Text* rewardText = nullptr;   // " + " and the base reward
    engine::Text* rewardBonus = nullptr;  // the multiplied reward, every frame; once
                                          // a reward is taken, the amount being paid
    engine::Text* bonusText = nullptr;    // _bonusText and the multiplier, every frame
    std::string _bonusText = "GET X";
    engine::Button* noThankButton = nullptr;
    engine::Button* rewardButton = nullptr;
    /// Copies the replay link of the game just won (GameManager::ShareReplay).
    engine::Button* shareButton = nullptr;
    engine::SceneObject* nothank = nullptr;
    engine::SceneObject* reward = nullptr;
    MoneyClaimFx* moneyClaimFx = nullptr;
    engine::Transform* moneySpawn = nullptr;
    engine::Transform* banner = nullptr;  // the ribbon over the card; pops in at each showing
    engine::Text* bannerText = nullptr;   // "LEVEL <n> COMPLETE!", the level just won
    WinConfetti* confetti = nullptr;

    /// The base reward in coins, read from the coin table at each showing.
    int _rewardCoin = 0;

    /// The no-thanks object starts from zero scale (its own appear animation
    /// grows it back); the popup and both buttons show. The celebration comes
    /// with it: the banner names the level won and pops in, confetti falls and
    /// the hand feels the win (vibration switch on).
    void Show();
    void Hide();
    void ActiveButton(bool isActive);
    /// The multiplier for the arrow's present angle.
    int RewardBonus() const;
    /// The multiplier for an arrow angle about z in degrees, [0, 360): strict
    /// bands, asymmetric about upright; anything on a bound pays 2.
    static int MultiplierForAngle(float z);
    /// Pays the multiplied reward as read now, then starts the next level.
    void AdsReward();
    /// Share: puts the game's replay link on the clipboard and says so in a
    /// toast, or says why this game has none. Pays nothing, logs nothing.
    void Share();

    void OnEnable() override;
    void Update() override;

    /// A reward has been taken and the coins are being paid.
    bool isPaying() const { return paying_; }

  private:
    void FirstShow();
    void Celebrate();
    void NoThanks();
    void WatchAd();
    void Refresh();

    bool wired_ = false;
    bool paying_ = false;
    int paidCoin_ = 0;  // what the reward taken pays, while paying_
};
