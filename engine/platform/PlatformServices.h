#pragma once
// The outside services an app hands the game: ads, consent, analytics,
// attribution, social and local notifications. A fresh engine holds the local
// backends in memory (what tests and the headless driver use); the window and
// the page replace the stores with files and localStorage.
#include <memory>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/AttributionService.h"
#include "engine/platform/ConsentService.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/RecordLog.h"
#include "engine/platform/SocialService.h"

namespace engine {

struct PlatformServices {
    /// The local backends, records kept in memory.
    static std::unique_ptr<PlatformServices> MakeLocal(std::uint32_t seed);

    std::unique_ptr<AdNetwork> ads;
    std::unique_ptr<ConsentService> consent;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<AttributionService> attribution;
    std::unique_ptr<SocialService> social;
    std::unique_ptr<LocalNotifications> notifications;
    /// The game's own records of play (play.jsonl): what its analytics events do
    /// not carry. Never null once made by MakeLocal.
    std::unique_ptr<RecordLog> play;

    /// Main thread, once a frame: timers, held events, batches.
    void Poll(double realNow);
};

}  // namespace engine
