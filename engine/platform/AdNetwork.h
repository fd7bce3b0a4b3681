#pragma once
// A rewarded-video network as the game's ad service sees it: initialise with an
// application key, load / is-available / show a rewarded video, the seven
// rewarded-video events, the impression-data event, a consent flag and the
// application's pause state. Events are raised on the main thread.
#include <functional>
#include <optional>
#include <string>

namespace engine {

/// What one paid impression earned, as the network reports it.
struct AdImpression {
    std::optional<double> revenue;  // US dollars; absent when the network does not know
    std::string adNetwork;
    std::string adUnit;
    std::string instanceName;
    std::string placement;
    /// One readable line ("revenue=0.012 network=... unit=...").
    std::string ToString() const;
    /// The record as the network would hand it over raw (a JSON object).
    std::string Raw() const;
};

struct AdError {
    int code = 0;
    std::string description;
};

/// The handlers a client hooks. Unset ones are skipped.
struct AdNetworkEvents {
    std::function<void()> initCompleted;
    std::function<void(const AdImpression*)> impressionData;
    std::function<void()> rewardedReady;
    std::function<void(const AdError&)> rewardedLoadFailed;
    std::function<void()> rewardedOpened;
    std::function<void()> rewardedClosed;
    std::function<void()> rewardedRewarded;
    std::function<void(const AdError&)> rewardedShowFailed;
    std::function<void()> rewardedClicked;
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    /// Reward events come to the client (no server-to-server confirmation).
    virtual void SetClientSideCallbacks(bool on) = 0;
    /// Writes a diagnostic of the integration to the log.
    virtual void ValidateIntegration() = 0;
    virtual void Init(const std::string& appKey) = 0;
    virtual void SetTrackNetworkState(bool on) = 0;
    /// Whether the player agreed to personalised ads.
    virtual void SetConsent(bool consent) = 0;
    /// The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool paused) = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    /// Shows the ready video for one of the game's offers (its name, e.g. "SORT"; "" when no
    /// offer says), as a network's placement: the network may keep it in its own records.
    virtual void ShowRewardedVideo(const std::string& offer) = 0;
    void ShowRewardedVideo() { ShowRewardedVideo(std::string()); }
    /// The game wanted a video for `offer` and none was ready: a network counts it as a
    /// show without fill. Nothing is shown and no event follows.
    virtual void ShowUnavailable(const std::string& offer) { (void)offer; }
    /// Drives the network's timers; `realNow` is the app's real time in seconds.
    virtual void Poll(double realNow) { (void)realNow; }

    AdNetworkEvents events;
};

}  // namespace engine
