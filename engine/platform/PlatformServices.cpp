/*
 * Wires each service slot to a local backend and hands the frame's real time to the slots that
 * take it.
 */
#include "engine/platform/PlatformServices.h"

#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/LocalAttribution.h"
#include "engine/platform/LocalConsentService.h"

namespace engine {

std::unique_ptr<PlatformServices> PlatformServices::MakeLocal(std::uint32_t seed) {
    auto s = std::make_unique<PlatformServices>();
    // Only the ad network gets the seed; the other backends here take no random input.
    s->ads = std::make_unique<LocalAdNetwork>(LocalAdSettings{}, seed);
    s->consent = std::make_unique<LocalConsentService>();
    LocalAnalytics::Options o;
    o.session = "headless";  // a memory log is read by the run that wrote it
    s->analytics = std::make_unique<LocalAnalytics>(std::make_unique<MemoryRecordStore>(), o);
    s->attribution = std::make_unique<LocalAttribution>(std::make_unique<MemoryRecordStore>());
    s->social = std::make_unique<LocalSocialService>();
    s->notifications = std::make_unique<ProfileNotifications>();
    s->play = std::make_unique<RecordLog>(std::make_unique<MemoryRecordStore>());
    return s;
}

// Each slot is checked because a default-constructed struct holds null pointers. Consent, social
// and notifications are not polled here.
void PlatformServices::Poll(double realNow) {
    if (ads) ads->Poll(realNow);
    if (analytics) analytics->Poll(realNow);
    if (attribution) attribution->Poll(realNow);
    if (play) play->Poll(realNow);
}

}  // namespace engine
