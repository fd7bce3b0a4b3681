/*
 * Runs rewarded video, the consent flow, the start of analytics and social, and the reporting of
 * ad revenue, all through the engine's platform services. Awake must come first: it stores the
 * services pointer the rest uses. Start then sets the app key and calls StartConsent, which sets
 * up the ad network before an answer is passed on. An offer goes through ShowRewarded, which keeps
 * one callback for the network's reward event to run, and the ad events ask for the next video.
 * Impressions and paid events are reported both to attribution and to Analytics.
 */
#include "services/ManagerAds.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GamePauses.h"
#include "engine/platform/App.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Prefs.h"
#include "services/Analytics.h"
#include "ui/PlayScreen.h"

using engine::log::Format;

ManagerAds* ManagerAds::ins = nullptr;

namespace {
constexpr const char* kConsentStringKey = "IABTCF_AddtlConsent";
// The pauses of the game clock these hold (engine::GamePauses).
constexpr const char* kConsentPause = "ConsentForm";
constexpr const char* kSocialPause = "SocialService";
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
}  // namespace

void ManagerAds::Awake() {
    // One engine scene holds the whole run (start-up and play), so the
    // instance lives until the process ends.
    ins = this;
    services_ = &engine::Engine::Current().services();
    engine::Engine::Current().app().focusListeners.push_back([self = this](bool shown) {
        // Nothing here takes the listener off the list, so it compares pointers first: once
        // OnDestroy has cleared `ins`, `self` is not followed. It is told whether the game is
        // shown, while OnApplicationPause wants the opposite.
        if (ins == self) self->OnApplicationPause(!shown);
    });
}

void ManagerAds::OnDestroy() {
    // Cleared only by its own instance, so that a later one that has replaced it in `ins` stays.
    if (ins == this) ins = nullptr;
}

void ManagerAds::Start() {
    appKey = appKeyAndroid;
    StartConsent();
    StartAnalytics();
    StartSocial();
}

void ManagerAds::InitAds() {
    engine::AdNetwork& ads = *services_->ads;
    ads.SetClientSideCallbacks(true);
    ads.ValidateIntegration();
    ads.Init(appKey);
    ads.SetTrackNetworkState(true);
    ads.events.initCompleted = [] { engine::log::Info("ads: initialisation completed"); };
    // The handlers keep a bare `this`, so the manager has to outlive the network's events.
    ads.events.impressionData = [this](const engine::AdImpression* d) {
        ImpressionDataReadyEvent(d);
    };
    ads.events.rewardedReady = [this] { RewardedVideoOnAdReadyEvent(); };
    ads.events.rewardedLoadFailed = [this](const engine::AdError& e) {
        RewardedVideoOnAdLoadFailedEvent(e);
    };
    ads.events.rewardedOpened = [this] { RewardedVideoOnAdOpenedEvent(); };
    ads.events.rewardedClosed = [this] { RewardedVideoOnAdClosedEvent(); };
    ads.events.rewardedRewarded = [this] { RewardedVideoOnAdRewardedEvent(); };
    ads.events.rewardedShowFailed = [this](const engine::AdError& e) {
        RewardedVideoOnAdShowFailedEvent(e);
    };
    ads.events.rewardedClicked = [this] { RewardedVideoOnAdClickedEvent(); };
    LoadRewardedAd();
}

void ManagerAds::StartAnalytics() {
    engine::AnalyticsService* analytics = services_->analytics.get();
    // The check may finish on another thread: it only switches collection on
    // and writes to the log.
    analytics->CheckAndFixDependencies(
        [analytics](engine::AnalyticsService::DependencyStatus status) {
            // Switched on whatever the status is; a failed check only adds a line to the log.
            analytics->SetCollectionEnabled(true);
            if (status != engine::AnalyticsService::DependencyStatus::Available)
                engine::log::Error(std::string("analytics: could not resolve all dependencies: ") +
                                   engine::AnalyticsService::StatusName(status));
        });
}

void ManagerAds::StartSocial() {
    engine::SocialService* social = services_->social.get();
    if (social->IsInitialized()) {
        social->ActivateApp();
        return;
    }
    social->Init(
        [social] {
            if (social->IsInitialized())
                social->ActivateApp();
            else
                engine::log::Info("social: failed to initialise");
        },
        // While the service covers the game, the game stands still.
        [](bool gameShown) {
            if (gameShown)
                engine::Pauses().Release(kSocialPause);
            else
                engine::Pauses().Hold(kSocialPause);
        });
}

void ManagerAds::ShowRewarded(RewardCallback callback, const std::string& offer) {
    engine::AdNetwork& ads = *services_->ads;
    if (ads.IsRewardedVideoAvailable()) {
        // Stored before the show: a network may reward from inside it.
        OnCompleteRewardMethod = std::move(callback);
        // Cleared before the show for the same reason: a reward from inside it sets the flag, and
        // a later reset would wipe that out.
        receivedRewardComplete = false;
        ads.ShowRewardedVideo(offer);
        Analytics::LogEvent("SHOW_REWARDED");
        return;
    }
    // With no video ready the callback is dropped without being run. A load is asked for so that a
    // later press may find one, and the player gets a notice if a play screen exists.
    ads.ShowUnavailable(offer);
    LoadRewardedAd();
    if (PlayScreen* screen = PlayScreen::Instance) screen->ShowNoti(screen->noAds);
}

void ManagerAds::CompleteRewardedVideo(bool canAction) {
    if (!OnCompleteRewardMethod) return;
    // Emptied before the call, so the callback may itself start a show and store a new one, and a
    // second reward event finds nothing to run.
    RewardCallback cb = std::move(OnCompleteRewardMethod);
    OnCompleteRewardMethod = nullptr;
    cb(canAction);
}

// Loads go through here so that the counters agree with what the network was asked.
// `loadsRequested` runs on, while PassConsent sets `loadsSinceConsent` back to 0.
void ManagerAds::LoadRewardedAd() {
    ++loadsRequested;
    ++loadsSinceConsent;
    services_->ads->LoadRewardedVideo();
}

void ManagerAds::OnApplicationPause(bool paused) {
    services_->ads->OnApplicationPause(paused);
}

void ManagerAds::RewardedVideoOnAdLoadFailedEvent(const engine::AdError& error) {
    engine::log::Info(
        Format("ads: rewarded video load failed (%d %s)", error.code, error.description.c_str()));
    // At most 11 automatic reloads in a run.
    if (countLoadRewardVideo <= 10) {
        ++countLoadRewardVideo;
        LoadRewardedAd();
    }
}

void ManagerAds::RewardedVideoOnAdRewardedEvent() {
    // Set before the callback, so the close event that follows asks for no second load. A callback
    // that starts another show clears it again for that show.
    receivedRewardComplete = true;
    CompleteRewardedVideo(true);
    LoadRewardedAd();
}

void ManagerAds::RewardedVideoOnAdClosedEvent() {
    // The shown video is used up either way: without this the next offer's
    // press finds none ready and only then asks, so it answers "not available".
    if (!receivedRewardComplete) LoadRewardedAd();
}

void ManagerAds::RewardedVideoOnAdShowFailedEvent(const engine::AdError& error) {
    engine::log::Info(Format("ads: rewarded video failed to show (%d %s)", error.code,
                             error.description.c_str()));
    LoadRewardedAd();
}

// --- Consent ---------------------------------------------------------------

bool ManagerAds::isCMPConsent() {
    // Answers whether a consent string is stored, not what it says; DeclinedString judges that. It
    // also leaves the string in `lastConsentString_` for StartConsent to read. On other platforms
    // it returns true and leaves that field alone.
    std::string stored;
    switch (engine::Engine::Current().app().platform) {
        case engine::AppServices::Platform::IOS:
            stored = engine::Prefs::GetString(kConsentStringKey, "");
            break;
        case engine::AppServices::Platform::Android:
            stored = services_->consent->ReadNativeString(kConsentStringKey);
            break;
        case engine::AppServices::Platform::Other:
            return true;
    }
    lastConsentString_ = stored;
    engine::log::Info("CMPString: " + engine::log::Clip(stored));
    return stored.find("2878") != std::string::npos || stored.size() > 3;
}

bool ManagerAds::DeclinedString(const std::string& stored) {
    // "<version>~<consented ids>~dv.<disclosed ids>": an answer that names
    // partners and consents to none of them.
    const size_t first = stored.find('~');
    // In `2~~dv.5` the first `~` is at 1 and another follows at 2, so no partner was consented to;
    // `2~7~dv.5` has a 7 there and is not declined. A string without `~`, or one that ends at its
    // first, is not declined either.
    return first != std::string::npos && first + 1 < stored.size() && stored[first + 1] == '~';
}

void ManagerAds::StartConsent() {
    engine::log::Info(std::string("CMP: START :isCMPConsent: ") + TrueFalse(isCMPConsent()));
    InitAds();
    // This call also refreshes `lastConsentString_`, which the next step judges, so the two must
    // stay together.
    if (isCMPConsent()) {
        // An answer already given: a declined one stays declined.
        PassConsent(!DeclinedString(lastConsentString_));
        LoadRewardedAd();
    } else {
        ResetConsent();
    }
}

void ManagerAds::ResetConsent() {
    engine::ConsentService& consent = *services_->consent;
    consent.Reset();
    // The answer comes in OnConsentInfoUpdated; each way out of it calls PassConsent and then
    // LoadRewardedAd, so no load is asked for here.
    consent.RequestInfoUpdate(false, [self = this](const std::optional<std::string>& error) {
        self->OnConsentInfoUpdated(error);
    });
}

void ManagerAds::OnConsentInfoUpdated(const std::optional<std::string>& error) {
    if (error) {
        PassConsent(true);
        LoadRewardedAd();
        engine::log::Error("CMP: consent information update failed: " + *error);
        return;
    }
    // The form holds a pause of its own: opened over the settings ("Privacy")
    // the clock stays stopped after it for as long as the settings show.
    engine::Pauses().Hold(kConsentPause);
    // The pause is held before the form is asked for, and both ends of the callback release it. A
    // new early return in there must do so too, or the clock stays stopped.
    services_->consent->LoadAndShowFormIfRequired([self = this](
                                                      const std::optional<std::string>& formError) {
        if (formError) {
            engine::Pauses().Release(kConsentPause);
            self->PassConsent(true);
            self->LoadRewardedAd();
            engine::log::Error("CMP: consent form failed: " + *formError);
            return;
        }
        // Stays false when ads may not be requested. Otherwise the stored string is read again, as
        // the form may have changed it.
        bool consent = false;
        if (self->services_->consent->CanRequestAds()) {
            engine::log::Info(std::string("CMP: START 03 : ") + TrueFalse(self->isCMPConsent()));
            consent = self->isCMPConsent();
        }
        self->PassConsent(consent);
        self->LoadRewardedAd();
        engine::Pauses().Release(kConsentPause);
    });
}

void ManagerAds::PassConsent(bool consent) {
    consentPassed.push_back(consent);
    // The count restarts with each answer, before the network hears of it, so a load asked for
    // from inside SetConsent would be counted.
    loadsSinceConsent = 0;
    services_->ads->SetConsent(consent);
}

// --- Revenue ---------------------------------------------------------------

void ManagerAds::ImpressionDataReadyEvent(const engine::AdImpression* data) {
    // `data` may be null: both reports then send nothing and the log says null.
    ReportImpressionToAttribution(data);
    ReportImpressionToAnalytics(data);
    engine::log::Info("ads: ImpressionDataReadyEvent impressionData = " +
                      (data ? data->ToString() : std::string("null")));
    engine::log::Info("ads: ImpressionDataReadyEvent raw = " +
                      (data ? data->Raw() : std::string("null")));
}

void ManagerAds::ReportImpressionToAttribution(const engine::AdImpression* data) {
    if (!data) return;
    engine::AdRevenueRecord r;
    r.source = mediationSourceName;
    r.revenue = data->revenue.value_or(0);
    r.currency = "USD";
    r.adNetwork = data->adNetwork;
    r.adUnit = data->adUnit;
    r.placement = data->placement;
    services_->attribution->TrackAdRevenue(r);
}

void ManagerAds::ReportImpressionToAnalytics(const engine::AdImpression* data) {
    engine::log::Info("ads: impression " + (data ? data->ToString() : std::string("null")));
    if (!data) return;
    const float value = float(data->revenue.value_or(0));
    Analytics::LogEvent("ad_impression", {{"ad_platform", mediationPlatformName},
                                          {"ad_source", data->adNetwork},
                                          {"ad_unit_name", data->adUnit},
                                          {"ad_format", data->instanceName},
                                          {"currency", std::string("USD")},
                                          {"value", double(value)}});
}

void ManagerAds::ReportSecondSourcePaidEvent(std::int64_t valueMicros,
                                             const std::string& currency) {
    ReportPaidEventToAttribution(valueMicros, currency);
    ReportPaidEventToAnalytics(valueMicros);
}

void ManagerAds::ReportPaidEventToAttribution(std::int64_t valueMicros,
                                              const std::string& currency) {
    // Micros are millionths: 1250000 gives 1.25.
    const float revenue = float(valueMicros) / 1000000.0f;
    engine::log::Error(Format("ads: paid event value %lld micros", (long long)valueMicros));
    engine::log::Error(
        Format("ads: paid event revenue %.6f %s", double(revenue), currency.c_str()));
    engine::AdRevenueRecord r;
    r.source = secondAdSourceName;
    r.revenue = double(revenue);
    r.currency = currency;
    services_->attribution->TrackAdRevenue(r);
}

void ManagerAds::ReportPaidEventToAnalytics(std::int64_t valueMicros) {
    // The division is in double here, so an amount with more than about seven digits can differ
    // slightly from the float value sent to attribution.
    Analytics::LogEvent("ad_impression", {{"ad_platform", secondAdServiceName},
                                          {"ad_source", secondAdServiceName},
                                          {"value", double(valueMicros) / 1000000.0},
                                          {"currency", std::string("USD")}});
}
