/*
 * Plays a rewarded-video network inside the process, with a random draw deciding whether a load
 * fills. A video goes from loading_ to ready_ to showing_, and those flags decide which calls take
 * effect. Poll drives it: it counts loads and viewing time down and delivers what
 * ShowRewardedVideo and Resolve left pending, so it has to be called regularly. Endings go through
 * Finish, which raises the closing events, and steps are also written as JSON lines when a record
 * store is set.
 */
#include "engine/platform/LocalAdNetwork.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace engine {

namespace {
// Gives a JSON string literal, quotes included. Invalid UTF-8 becomes the replacement character;
// the default handler would throw.
std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

LocalAdNetwork::~LocalAdNetwork() {
    if (records_) records_->Flush();
}

void LocalAdNetwork::SetRecords(std::unique_ptr<RecordStore> store,
                                std::function<std::int64_t()> clock) {
    records_ = std::move(store);
    recordClock_ = std::move(clock);
    if (!recordClock_)
        recordClock_ = [] {
            using namespace std::chrono;
            return std::int64_t(
                duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
        };
}

// `fields` is pasted in unescaped, so it must be empty or start with a comma and hold valid JSON:
// ",\"code\":509" gives {"time":5,"seq":1,"event":"nofill","code":509}.
void LocalAdNetwork::Record(const char* event, const std::string& fields) {
    if (!records_) return;
    // Ad events are a few a minute at most: a string per record is fine here.
    std::string line = "{\"time\":" + std::to_string(recordClock_()) +
                       ",\"seq\":" + std::to_string(++recordSeq_) + ",\"event\":\"" + event + "\"" +
                       fields + "}";
    records_->Append(line);
}

std::string LocalAdNetwork::OfferField() const {
    return ",\"offer\":" + Quoted(offer_);
}

void LocalAdNetwork::ShowUnavailable(const std::string& offer) {
    Record("unfilled", ",\"offer\":" + Quoted(offer));
}

LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings, std::uint32_t seed)
    : settings_(std::move(settings)), random_(seed ^ 0xad5eed5u) {}

void LocalAdNetwork::ValidateIntegration() {
    log::Info(log::Format("ads: local network, load %.2f s, fill %.2f, video %.2f s, %s",
                          double(settings_.loadSeconds), double(settings_.fillRate),
                          double(settings_.videoSeconds),
                          clientSideCallbacks_ ? "client-side rewards" : "server-side rewards"));
}

// The completion event is raised before Init returns, so its handler must be hooked first.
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
    Record("load");
}

void LocalAdNetwork::Poll(double realNow) {
    // The first call only sets the time base: dt is 0 and nothing counts down.
    const double dt = lastPoll_ ? realNow - *lastPoll_ : 0;
    lastPoll_ = realNow;
    if (records_ && realNow - lastRecordFlush_ >= 2) {
        lastRecordFlush_ = realNow;
        records_->Flush();
    }
    if (showFailPending_) {
        // Copied and cleared before the handler runs, so a handler that tries to show again can
        // leave a new failure for the next beat.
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
    // A pause freezes both countdowns but not the deliveries above. lastPoll_ has already moved
    // on, so paused time is not made up later.
    if (paused_ || dt <= 0) return;
    if (showing_ && !countdownHeld_) shownFor_ += dt;
    if (!loading_) return;
    loadLeft_ -= dt;
    // The tolerance absorbs rounding left by adding up many small steps.
    if (loadLeft_ > 1e-9) return;
    loading_ = false;
    bool fills = forcedFill ? *forcedFill : random_.Value() < settings_.fillRate;
    // A one-shot failure that wins even over forcedFill.
    if (failNextLoad) {
        failNextLoad = false;
        fills = false;
    }
    if (fills) {
        ready_ = true;
        Record("fill");
        if (events.rewardedReady) events.rewardedReady();
    } else {
        Record("nofill", ",\"code\":509");
        if (events.rewardedLoadFailed) events.rewardedLoadFailed(AdError{509, "No ads to show"});
    }
}

void LocalAdNetwork::ShowRewardedVideo(const std::string& offer) {
    if (showing_ || !ready_ || failNextShow) {
        // Only a show that would have worked counts as scripted and costs the ready video; the
        // request to fail is spent either way.
        const bool scripted = failNextShow && ready_ && !showing_;
        failNextShow = false;
        if (scripted) ready_ = false;  // a failed show uses the video up
        // Reported on the next beat, after the caller has stored its callback.
        showFailPending_ = AdError{showing_ ? 1002 : 1023, showing_ ? "A video is already showing"
                                                                    : "No video available to show"};
        Record("showfail", ",\"offer\":" + Quoted(offer) +
                               ",\"code\":" + std::to_string(showFailPending_->code));
        return;
    }
    ready_ = false;
    offer_ = offer;
    Record("show", OfferField());
    showing_ = true;
    shownFor_ = 0;
    countdownHeld_ = false;
    openPending_ = true;  // the network reports the opening on its next beat, as a real one does
    if (onPresent) onPresent();
}

// The flag drops first, so a handler that ends the video does not report the opening again through
// Finish.
void LocalAdNetwork::ReportOpened() {
    openPending_ = false;
    if (events.rewardedOpened) events.rewardedOpened();
    AdImpression impression;
    impression.revenue = settings_.impressionRevenue;
    impression.adNetwork = settings_.adNetwork;
    impression.adUnit = settings_.adUnit;
    impression.instanceName = settings_.instanceName;
    impression.placement = settings_.placement;
    if (records_) {
        nlohmann::json revenue = settings_.impressionRevenue;
        Record("impression", OfferField() + ",\"revenue\":" + revenue.dump());
    }
    if (events.impressionData) events.impressionData(&impression);
}

float LocalAdNetwork::secondsLeft() const {
    if (!showing_) return 0;
    const double left = double(settings_.videoSeconds) - shownFor_;
    return left > 0 ? float(left) : 0.0f;
}

// Closing a 30 s video after 12 s leaves 18 s, so it ends early and without a reward.
void LocalAdNetwork::Close() {
    if (showing_) Finish(secondsLeft() <= 0);
}

void LocalAdNetwork::Click() {
    if (!showing_) return;
    Record("click", OfferField());
    if (events.rewardedClicked) events.rewardedClicked();
}

// Before the opening is reported, or with no video showing, the outcome waits for Poll. None
// clears a waiting one.
void LocalAdNetwork::Resolve(Outcome outcome) {
    if (showing_ && !openPending_ && outcome != Outcome::None)
        Finish(outcome == Outcome::Reward);
    else
        nextOutcome_ = outcome;
}

void LocalAdNetwork::Finish(bool rewarded) {
    // A video closed before the next Poll still reports its opening ahead of its end.
    if (openPending_) ReportOpened();
    // Cleared before any callback, so a handler can already load the next video. The reward is
    // raised before the closing.
    showing_ = false;
    shownFor_ = 0;
    if (rewarded) Record("rewarded", OfferField());
    Record("closed", OfferField() + (rewarded ? ",\"early\":false" : ",\"early\":true"));
    countdownHeld_ = false;
    if (onDismiss) onDismiss();
    if (rewarded && events.rewardedRewarded) events.rewardedRewarded();
    if (events.rewardedClosed) events.rewardedClosed();
}

}  // namespace engine
