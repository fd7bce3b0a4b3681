#pragma once
// The rewarded-video network of our own platforms: nothing leaves the machine.
// A load takes an authored time of real time and fills at an authored rate from
// its own seeded generator (so ads never shift the game's random stream). A
// shown video is presented by the game (onPresent: a full-screen house ad) and
// lasts an authored number of real seconds; Close() ends it, earning the reward
// only once the countdown has run out. Every shown video is one impression
// with an authored revenue. While the application is paused the load timer and
// the countdown stand still.
//
// Scripts and tests steer the next outcomes: forced fill, a failing load, a
// failing show, and a video that ends rewarded or closed at once.
//
// With a record store (adnetwork.jsonl beside attribution.jsonl) the network
// keeps its own log of what the game's analytics do not carry, one JSON line
// each: {"time":<unix ms>,"seq":<n>,"event":"...", ...} with the events
//   load                           a load started
//   fill | nofill                  it ended with a video ready | without one ("code")
//   unfilled  "offer"              the game wanted a video and none was ready
//   show      "offer"              a video started for that offer
//   showfail  "offer", "code"      a show failed
//   impression "offer", "revenue"  the shown video's paid impression (US dollars)
//   rewarded  "offer"              watched to the reward
//   closed    "offer", "early"     the video closed; early: before the reward
//   click     "offer"
// "offer" is the name the game passed to the show ("" when none).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/Random.h"
#include "engine/platform/RecordStore.h"

namespace engine {

struct LocalAdSettings {
    float loadSeconds = 1;
    float fillRate = 1;  // 0..1
    float videoSeconds = 5;
    double impressionRevenue = 0.01;  // US dollars per shown video
    std::string adNetwork = "house";
    std::string adUnit = "rewarded_video";
    std::string instanceName = "house_rewarded";
    std::string placement = "DefaultRewardedVideo";
};

class LocalAdNetwork final : public AdNetwork {
  public:
    enum class Outcome { None, Reward, Close };

    explicit LocalAdNetwork(LocalAdSettings settings = {}, std::uint32_t seed = 1);

    void SetClientSideCallbacks(bool on) override { clientSideCallbacks_ = on; }
    void ValidateIntegration() override;
    void Init(const std::string& appKey) override;
    void SetTrackNetworkState(bool on) override { trackNetworkState_ = on; }
    void SetConsent(bool consent) override { consent_ = consent; }
    void OnApplicationPause(bool paused) override { paused_ = paused; }
    void LoadRewardedVideo() override;
    bool IsRewardedVideoAvailable() const override { return ready_; }
    using AdNetwork::ShowRewardedVideo;
    void ShowRewardedVideo(const std::string& offer) override;
    void ShowUnavailable(const std::string& offer) override;
    void Poll(double realNow) override;

    /// Keeps the network's own records in `store` (see above); `clock` gives unix
    /// milliseconds (default: the system clock). Flushed every 2 s of real time and
    /// when the network goes.
    void SetRecords(std::unique_ptr<RecordStore> store, std::function<std::int64_t()> clock = {});
    RecordStore* records() { return records_.get(); }
    ~LocalAdNetwork() override;

    /// The player closes the video: rewarded (then closed) once the countdown
    /// has run out, closed without a reward before. Ignored when none shows.
    void Close();
    /// The player taps the advertisement.
    void Click();
    /// Holds the shown video's countdown (the early-close question is up) or
    /// lets it run again; a new video starts with it running.
    void HoldCountdown(bool held) { countdownHeld_ = held; }

    bool initialised() const { return initialised_; }
    bool loading() const { return loading_; }
    bool showing() const { return showing_; }
    bool paused() const { return paused_; }
    std::optional<bool> consent() const { return consent_; }
    const std::string& appKey() const { return appKey_; }
    /// Real seconds left on the shown video's countdown (0 when earned or none shows).
    float secondsLeft() const;
    const LocalAdSettings& settings() const { return settings_; }

    // What scripts steer.
    /// Loads always fill (true), never fill (false), or at the authored rate (none).
    std::optional<bool> forcedFill;
    /// The next load fails whatever the fill.
    bool failNextLoad = false;
    /// The next show fails.
    bool failNextShow = false;
    /// Ends the shown video (now, or the next one once it has opened):
    /// Reward as if watched to the end and closed, Close as closed early.
    void Resolve(Outcome outcome);

    /// The game draws the video while it shows.
    std::function<void()> onPresent;
    std::function<void()> onDismiss;

  private:
    void Finish(bool rewarded);
    void ReportOpened();
    /// One record: `fields` is "" or the extra members, each starting with a comma.
    void Record(const char* event, const std::string& fields = {});
    std::string OfferField() const;

    std::unique_ptr<RecordStore> records_;
    std::function<std::int64_t()> recordClock_;
    std::uint64_t recordSeq_ = 0;
    double lastRecordFlush_ = 0;
    std::string offer_;  // the offer of the video being shown

    LocalAdSettings settings_;
    Random random_;
    std::string appKey_;
    bool initialised_ = false;
    bool clientSideCallbacks_ = false;
    bool trackNetworkState_ = false;
    std::optional<bool> consent_;
    bool paused_ = false;
    bool loading_ = false;
    double loadLeft_ = 0;
    bool ready_ = false;
    bool showing_ = false;
    bool openPending_ = false;
    std::optional<AdError> showFailPending_;
    double shownFor_ = 0;
    bool countdownHeld_ = false;
    Outcome nextOutcome_ = Outcome::None;
    std::optional<double> lastPoll_;
};

}  // namespace engine
