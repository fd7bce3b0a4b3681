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
#include <optional>
#include <string>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/Random.h"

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
    void ShowRewardedVideo() override;
    void Poll(double realNow) override;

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
