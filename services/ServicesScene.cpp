/*
 * Sets up the run-long service objects in an order their start-up relies on. Each object is
 * created inactive, filled in, and only then activated, so its components wake with their fields
 * already set. The two screens are built under the canvas before the ad service exists, and the
 * returned struct points at the components made here.
 */
#include "services/ServicesScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalConsentService.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Canvas.h"
#include "services/AndroidNotifications.h"
#include "services/ManagerAds.h"
#include "services/NotificationsManager.h"
#include "services/ServicesConfig.h"
#include "services/screens/ConsentForm.h"
#include "services/screens/RewardedVideoOverlay.h"

ServicesObjects BuildServices(engine::Engine& engine, const ServicesConfig& config) {
    ServicesObjects s;
    engine::Scene& scene = engine.scene();

    // The screens first, so the ad service's Start finds its form and video ready.
    engine::SceneObject* canvasObj = scene.CreateObject("Services", nullptr, false);
    canvasObj->AddComponent<engine::Canvas>()->sortOrder = kServicesCanvasOrder;
    canvasObj->SetActive(true);
    s.videoOverlay = BuildRewardedVideoOverlay(&canvasObj->transform());
    // Only the local implementation drives this screen. With another network, or none, the cast
    // gives null and the overlay is built but stays unbound; the consent form below follows the
    // same rule.
    if (auto* local = dynamic_cast<engine::LocalAdNetwork*>(engine.services().ads.get()))
        s.videoOverlay->Bind(local);
    s.consentForm = BuildConsentForm(&canvasObj->transform());
    if (auto* local = dynamic_cast<engine::LocalConsentService*>(engine.services().consent.get()))
        s.consentForm->Bind(local);

    engine::SceneObject* adsObj = scene.CreateObject("ManagerAds", nullptr, false);
    s.ads = adsObj->AddComponent<ManagerAds>();
    s.ads->appKeyAndroid = config.appKeyAndroid;
    s.ads->appKeyIOS = config.appKeyIOS;
    s.ads->mediationPlatformName = config.mediationPlatformName;
    s.ads->mediationSourceName = config.mediationSourceName;
    s.ads->secondAdServiceName = config.secondAdServiceName;
    s.ads->secondAdSourceName = config.secondAdSourceName;
    s.ads->isNoAds = config.isNoAds;
    // Activation comes after the last setting: a field assigned below this line could be missed by
    // Awake.
    adsObj->SetActive(true);

    engine::SceneObject* notiObj = scene.CreateObject("NotificationsManager", nullptr, false);
    s.notifications = notiObj->AddComponent<NotificationsManager>();
    // The sibling component is added while the object is still inactive, so the manager has its
    // pointer before either one wakes.
    s.notifications->androidNotifications = notiObj->AddComponent<AndroidNotifications>();
    notiObj->SetActive(true);
    return s;
}
