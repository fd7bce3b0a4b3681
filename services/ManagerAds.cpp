#include "services/ManagerAds.h"

#include <utility>

#include "engine/platform/Log.h"
#include "ui/PlayScreen.h"

ManagerAds* ManagerAds::ins = nullptr;

// No ad network is attached yet, so no video is ever ready: every request
// takes the "nothing ready" path.
void ManagerAds::ShowRewarded(RewardCallback) {
    LoadRewardedAd();
    if (PlayScreen* screen = PlayScreen::Instance) screen->ShowNoti(screen->noAds);
}

void ManagerAds::CompleteRewardedVideo(bool canAction) {
    if (!OnCompleteRewardMethod) return;
    RewardCallback cb = std::move(OnCompleteRewardMethod);
    OnCompleteRewardMethod = nullptr;
    cb(canAction);
}

void ManagerAds::LoadRewardedAd() {
    engine::log::Info("ads: rewarded video requested");
}

void ManagerAds::ResetConsent() { engine::log::Info("ads: consent reset requested"); }
