#pragma once
// The game's rewarded-video service: created once before the play scene and
// kept for the whole run. Every rewarded offer (booster, extra slot, continue,
// win bonus) first tests `isNoAds`, and grants at once when it is set;
// otherwise it calls ShowRewarded and grants in the callback, which runs once,
// with true, only when the reward has been earned. When no video is ready the
// callback is never called: a load is requested and the play screen's toast
// says so, and the offering popup stays open. A video that ends, watched to
// its reward or closed early, asks for the next one at once.
//
// At start it runs the consent step (which starts the ad network and asks for
// the first video), then the analytics and the social services. Every
// impression is reported to attribution and to analytics ("ad_impression").
// It reaches the outside services only through the engine's PlatformServices.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
struct AdImpression;
struct AdError;
struct PlatformServices;
}  // namespace engine

class ManagerAds : public engine::Component {
  public:
    using RewardCallback = std::function<void(bool)>;

    /// The single instance; set in Awake, cleared in OnDestroy.
    static ManagerAds* ins;

    // Settings (assets/config/services.json): set by BuildServices, never written after.
    std::string appKeyAndroid;
    std::string appKeyIOS;
    std::string mediationPlatformName;
    std::string mediationSourceName;
    std::string secondAdServiceName;
    std::string secondAdSourceName;
    /// Designer switch (a setting): every rewarded offer grants without a video.
    bool isNoAds = false;

    /// The key handed to the ad network: appKeyAndroid once started.
    std::string appKey;
    // The video being shown: set by ShowRewarded, cleared when its callback runs.
    /// The callback of the video being shown, or none.
    RewardCallback OnCompleteRewardMethod;
    /// The shown video earned its reward (false again at the next ShowRewarded).
    bool receivedRewardComplete = false;
    /// Automatic reloads after failed loads in this run (at most 11); never reset.
    int countLoadRewardVideo = 0;

    // What the driver and tests watch.
    /// Every LoadRewardedAd call of this run.
    int loadsRequested = 0;
    /// Every consent flag passed to the ad network, in order.
    std::vector<bool> consentPassed;
    /// Loads requested since the last consent flag.
    int loadsSinceConsent = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Shows a rewarded video for the caller, or, with none ready, requests a
    /// load and shows the "VIDEO ADS NOT AVAILABLE!!!" toast. `offer` names the
    /// offer that asked (the middle of its events' names, e.g. "SORT"), for the
    /// ad network's own records; the analytics events do not carry it.
    void ShowRewarded(RewardCallback callback, const std::string& offer = {});
    /// Calls the stored callback with `canAction` and clears it; else nothing.
    void CompleteRewardedVideo(bool canAction);
    /// Asks the ad network for a rewarded video.
    void LoadRewardedAd();
    /// The application went to the background (true) or came back.
    void OnApplicationPause(bool paused);

    // Consent.
    /// Whether the stored consent string counts as consent (always, on the
    /// desktop and in the page).
    bool isCMPConsent();
    /// The consent step of start-up: starts the ad network, then passes the
    /// consent or asks for it.
    void StartConsent();
    /// Forgets the player's consent answer and asks again (the settings'
    /// "Privacy" button). Ends with one consent flag passed and one load.
    void ResetConsent();
    /// The consent service's answer to a consent-information update.
    void OnConsentInfoUpdated(const std::optional<std::string>& error);

    // Revenue.
    void ImpressionDataReadyEvent(const engine::AdImpression* data);
    /// A paid event of a second ad source: `valueMicros` millionths of `currency`.
    void ReportSecondSourcePaidEvent(std::int64_t valueMicros, const std::string& currency);

    // The rewarded-video events of the ad network.
    void RewardedVideoOnAdReadyEvent() {}
    void RewardedVideoOnAdLoadFailedEvent(const engine::AdError& error);
    void RewardedVideoOnAdOpenedEvent() {}
    /// A video closed before its reward asks for the next one, as a reward
    /// does; the stored callback stays (a reward reported after the close
    /// still reaches the caller).
    void RewardedVideoOnAdClosedEvent();
    void RewardedVideoOnAdRewardedEvent();
    void RewardedVideoOnAdShowFailedEvent(const engine::AdError& error);
    void RewardedVideoOnAdClickedEvent() {}

  private:
    void InitAds();
    void StartAnalytics();
    void StartSocial();
    void PassConsent(bool consent);
    void ReportImpressionToAttribution(const engine::AdImpression* data);
    void ReportImpressionToAnalytics(const engine::AdImpression* data);
    void ReportPaidEventToAttribution(std::int64_t valueMicros, const std::string& currency);
    void ReportPaidEventToAnalytics(std::int64_t valueMicros);
    /// The stored answer names partners and consents to none (what a declined form writes).
    static bool DeclinedString(const std::string& stored);

    engine::PlatformServices* services_ = nullptr;
    std::string lastConsentString_;  // as isCMPConsent() last read it
};
