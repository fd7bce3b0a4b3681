#pragma once
// The game's rewarded-video service: created once before the play scene and
// kept for the whole run. Every rewarded offer (booster, extra slot, continue,
// win bonus) first tests `isNoAds`, and grants at once when it is set;
// otherwise it calls ShowRewarded and grants in the callback, which runs once,
// with true, only when the reward has been earned. When no video is ready the
// callback is never called: a load is requested and the play screen's toast
// says so, and the offering popup stays open.
#include <functional>

#include "engine/core/Component.h"

class ManagerAds : public engine::Component {
  public:
    using RewardCallback = std::function<void(bool)>;

    /// The single instance; set in Awake, cleared in OnDestroy.
    static ManagerAds* ins;

    /// Designer switch (a setting): every rewarded offer grants without a video.
    bool isNoAds = false;
    /// The callback of the video being shown, or none.
    RewardCallback OnCompleteRewardMethod;
    bool receivedRewardComplete = false;
    /// Automatic reloads after failed loads in this run; never reset.
    int countLoadRewardVideo = 0;

    void Awake() override { ins = this; }
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }

    /// Shows a rewarded video for the caller, or, with none ready, requests a
    /// load and shows the "VIDEO ADS NOT AVAILABLE!!!" toast.
    void ShowRewarded(RewardCallback callback);
    /// Calls the stored callback with `canAction` and clears it; else nothing.
    void CompleteRewardedVideo(bool canAction);
    /// Asks the ad network for a rewarded video.
    void LoadRewardedAd();
    /// Forgets the player's consent answer and asks again (the settings'
    /// "Privacy" button).
    void ResetConsent();
};
