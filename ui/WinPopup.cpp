#include "ui/WinPopup.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenAnimation.h"
#include "engine/core/TweenSystem.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "services/Analytics.h"
#include "services/PlayRecords.h"
#include "services/StringData.h"
#include "ui/MoneyClaimFx.h"
#include "ui/PlayScreen.h"
#include "ui/RewardedOffer.h"
#include "ui/WinConfetti.h"

void WinPopup::Show() {
    if (nothank) nothank->transform().SetLocalScale(engine::Vec3(0));
    paying_ = false;
    gameObject()->SetActive(true);
    ActiveButton(true);
    Celebrate();
}

void WinPopup::Celebrate() {
    GameManager* gm = GameManager::Instance;
    // Progress already names the next level: the one won is the number before.
    if (bannerText && gm)
        bannerText->text = "LEVEL " + std::to_string(gm->_levelIndex - 1) + " COMPLETE!";
    if (banner) {
        engine::Tweens::Kill(banner);
        banner->SetLocalScale(engine::Vec3(0.3f));
        engine::Tweens::Scale(banner, engine::Vec3(1), 0.45f).SetEase(engine::Ease::OutBack);
    }
    if (confetti) confetti->Play();
    if (gm) gm->Haptic(GameManager::Feel::Win);
}

void WinPopup::Hide() {
    gameObject()->SetActive(false);
}

void WinPopup::ActiveButton(bool isActive) {
    if (nothank) nothank->SetActive(isActive);
    if (reward) reward->SetActive(isActive);
}

int WinPopup::MultiplierForAngle(float z) {
    if (16 < z && z < 21) return 2;
    if (9.5f < z && z < 16) return 3;
    if (2.5f < z && z < 9.5f) return 4;
    if (0 < z && z < 2.5f) return 5;
    const float n = z - 360;
    if (-4.5f < n && n < 0) return 5;
    if (-12 < n && n < -4.5f) return 4;
    if (-19 < n && n < -12) return 3;
    return 2;
}

int WinPopup::RewardBonus() const {
    if (!arrow) return 2;
    float z = std::fmod(arrow->eulerAngles().z, 360.0f);
    if (z < 0) z += 360;
    // The angle goes through a quaternion: round off its last bits, so an
    // arrow set to exactly 16 degrees reads 16 and pays what the bound says.
    z = std::round(z * 1000.0f) / 1000.0f;
    if (z >= 360) z -= 360;
    return MultiplierForAngle(z);
}

void WinPopup::OnEnable() {
    if (!wired_) FirstShow();
    Refresh();
}

// The start step runs on the first activation only; later wins reuse the
// wiring and the base reward read then.
void WinPopup::FirstShow() {
    wired_ = true;
    if (arrow) _arrowSwing = arrow->gameObject()->GetComponent<engine::TweenAnimation>();
    if (GameManager::Instance) _rewardCoin = GameManager::Instance->coinConfig.rewardCoin;
    if (rewardText) rewardText->text = " + " + std::to_string(_rewardCoin);
    if (noThankButton) {
        noThankButton->RemoveAllListeners();
        noThankButton->AddListener([this] { NoThanks(); });
    }
    if (rewardButton) {
        rewardButton->RemoveAllListeners();
        rewardButton->AddListener([this] { WatchAd(); });
    }
    if (shareButton) {
        shareButton->RemoveAllListeners();
        shareButton->AddListener([this] { Share(); });
    }
}

void WinPopup::Update() {
    Refresh();
}

void WinPopup::Refresh() {
    // Once a reward is taken the big number is what is being paid: after No
    // thanks that is the plain reward, whatever the stopped arrow points at.
    if (paying_) {
        if (rewardBonus) rewardBonus->text = std::to_string(paidCoin_);
        return;
    }
    // One reading serves both texts, so they never disagree within a frame.
    const int m = RewardBonus();
    if (rewardBonus) rewardBonus->text = std::to_string(_rewardCoin * m);
    if (bonusText) {
        bonusText->text = _bonusText;
        bonusText->text += char('0' + m);
    }
}

void WinPopup::NoThanks() {
    if (paying_) return;
    paying_ = true;
    PlayRecords::Offer("WIN", "closed");
    paidCoin_ = _rewardCoin;
    Refresh();
    if (_arrowSwing) _arrowSwing->Pause();
    ActiveButton(false);
    if (!moneyClaimFx) return;
    moneyClaimFx->ClaimMoney(_rewardCoin, moneySpawn, 5, 0.05f, [this] {
        Hide();
        if (GameManager::Instance) GameManager::Instance->LevelUp();
        Analytics::LogEvent(StringData::BUTTON_WIN_NOTHANK);
    });
}

void WinPopup::WatchAd() {
    if (paying_) return;
    if (RewardedOffer::NoAds()) {
        PlayRecords::Offer("WIN", "free");
        AdsReward();
        return;
    }
    RewardedOffer::Show(
        [this] {
            // A grant that comes after the popup has paid another way is late.
            if (paying_ || !gameObject()->activeInHierarchy()) return;
            PlayRecords::Offer("WIN", "video");
            AdsReward();
        },
        RewardedOffer::OfferName(StringData::BUTTON_WIN_ADS));
    Analytics::LogEvent(StringData::BUTTON_WIN_ADS);
}

void WinPopup::AdsReward() {
    if (paying_) return;
    paying_ = true;
    if (_arrowSwing) _arrowSwing->Pause();
    const int coins = _rewardCoin * RewardBonus();
    paidCoin_ = coins;
    Refresh();
    ActiveButton(false);
    if (!moneyClaimFx) return;
    moneyClaimFx->ClaimMoney(coins, moneySpawn, 10, 0.05f, [this] {
        Hide();
        if (GameManager::Instance) GameManager::Instance->LevelUp();
    });
}

void WinPopup::Share() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    auto link = gm->ShareReplay();
    PlayScreen* screen = PlayScreen::Instance;
    if (!link.ok()) {
        if (screen) screen->ShowNoti("No replay link: " + link.error());
        return;
    }
    const bool copied = engine::Engine::Current().clipboard().Copy(link.value());
    // A page refused at once shows the link for copying by hand.
    if (screen) screen->ShowNoti(copied ? "Replay link copied" : "Copy the replay link below");
}
