#include "engine/platform/LocalAdNetwork.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace engine {

LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings, std::uint32_t seed)
    : settings_(std::move(settings)), random_(seed ^ 0xad5eed5u) {}

void LocalAdNetwork::ValidateIntegration() {
    log::Info(log::Format("ads: local network, load %.2f s, fill %.2f, video %.2f s, %s",
                          double(settings_.loadSeconds), double(settings_.fillRate),
                          double(settings_.videoSeconds),
                          clientSideCallbacks_ ? "client-side rewards" : "server-side rewards"));
}

void LocalAdNetwork::Init(const std::string& appKey) {
    appKey_ = appKey;
    initialised_ = true;
    log::Info("ads: local network initialised with key " + appKey);
    if (events.initCompleted) events.initCompleted();
}

void LocalAdNetwork::LoadRewardedVideo() {
    if (loading_ || ready_) return;  // one video at a time, as a network keeps it
    loading_ = true;
    loadLeft_ = settings_.loadSeconds;
}

void LocalAdNetwork::Poll(double realNow) {
    const double dt = lastPoll_ ? realNow - *lastPoll_ : 0;
    lastPoll_ = realNow;
    if (showFailPending_) {
        const AdError e = *showFailPending_;
        showFailPending_.reset();
        if (events.rewardedShowFailed) events.rewardedShowFailed(e);
    }
    if (showing_ && openPending_) ReportOpened();
    if (showing_ && nextOutcome_ != Outcome::None) {
        const Outcome o = nextOutcome_;
        nextOutcome_ = Outcome::None;
        Finish(o == Outcome::Reward);
    }
    if (paused_ || dt <= 0) return;
    if (showing_ && !countdownHeld_) shownFor_ += dt;
    if (!loading_) return;
    loadLeft_ -= dt;
    if (loadLeft_ > 1e-9) return;
    loading_ = false;
    bool fills = forcedFill ? *forcedFill : random_.Value() < settings_.fillRate;
    if (failNextLoad) {
        failNextLoad = false;
        fills = false;
    }
    if (fills) {
        ready_ = true;
        if (events.rewardedReady) events.rewardedReady();
    } else if (events.rewardedLoadFailed) {
        events.rewardedLoadFailed(AdError{509, "No ads to show"});
    }
}

void LocalAdNetwork::ShowRewardedVideo() {
    if (showing_ || !ready_ || failNextShow) {
        const bool scripted = failNextShow && ready_ && !showing_;
        failNextShow = false;
        if (scripted) ready_ = false;  // a failed show uses the video up
        // Reported on the next beat, after the caller has stored its callback.
        showFailPending_ = AdError{showing_ ? 1002 : 1023, showing_ ? "A video is already showing"
                                                                    : "No video available to show"};
        return;
    }
    ready_ = false;
    showing_ = true;
    shownFor_ = 0;
    countdownHeld_ = false;
    openPending_ = true;  // the network reports the opening on its next beat, as a real one does
    if (onPresent) onPresent();
}

void LocalAdNetwork::ReportOpened() {
    openPending_ = false;
    if (events.rewardedOpened) events.rewardedOpened();
    AdImpression impression;
    impression.revenue = settings_.impressionRevenue;
    impression.adNetwork = settings_.adNetwork;
    impression.adUnit = settings_.adUnit;
    impression.instanceName = settings_.instanceName;
    impression.placement = settings_.placement;
    if (events.impressionData) events.impressionData(&impression);
}

float LocalAdNetwork::secondsLeft() const {
    if (!showing_) return 0;
    const double left = double(settings_.videoSeconds) - shownFor_;
    return left > 0 ? float(left) : 0.0f;
}

void LocalAdNetwork::Close() {
    if (showing_) Finish(secondsLeft() <= 0);
}

void LocalAdNetwork::Click() {
    if (showing_ && events.rewardedClicked) events.rewardedClicked();
}

void LocalAdNetwork::Resolve(Outcome outcome) {
    if (showing_ && !openPending_ && outcome != Outcome::None)
        Finish(outcome == Outcome::Reward);
    else
        nextOutcome_ = outcome;
}

void LocalAdNetwork::Finish(bool rewarded) {
    if (openPending_) ReportOpened();
    showing_ = false;
    shownFor_ = 0;
    countdownHeld_ = false;
    if (onDismiss) onDismiss();
    if (rewarded && events.rewardedRewarded) events.rewardedRewarded();
    if (events.rewardedClosed) events.rewardedClosed();
}

}  // namespace engine
