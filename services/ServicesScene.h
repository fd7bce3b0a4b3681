#pragma once
// The objects that live for the whole run, built once before any scene of the
// game (the start-up scene, "GamePlay"): the ad service, the notification
// manager, and on their own canvas above every other UI, the rewarded video's
// screen and the consent form. The play scene's builder leaves them alone.
namespace engine {
class Engine;
}
struct ServicesConfig;
class ManagerAds;
class NotificationsManager;
class RewardedVideoOverlay;
class ConsentForm;

struct ServicesObjects {
    ManagerAds* ads = nullptr;
    NotificationsManager* notifications = nullptr;
    RewardedVideoOverlay* videoOverlay = nullptr;
    ConsentForm* consentForm = nullptr;
};

/// Draw order of the services' canvas: above the play screen and its popups.
inline constexpr int kServicesCanvasOrder = 100;

/// Builds them into `engine` with the settings of `config` (which need not outlive it).
ServicesObjects BuildServices(engine::Engine& engine, const ServicesConfig& config);
