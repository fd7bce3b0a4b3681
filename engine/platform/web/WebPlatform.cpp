#if defined(__EMSCRIPTEN__)
#include "engine/platform/web/WebPlatform.h"

#include <emscripten.h>

#include "engine/core/Engine.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/LocalAttribution.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/web/LocalStorageRecordStore.h"

// Strings cross into JS as pointers and are read with UTF8ToString: no text
// is ever pasted into JS source.

// clang-format off
EM_JS(void, carpark_vibrate, (int ms), {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
    // Chrome refuses (and warns) before the first user gesture.
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    navigator.vibrate(ms);
});
// clang-format on

// clang-format off
EM_JS(int, carpark_online, (), {
    return (typeof navigator === 'undefined' || navigator.onLine !== false) ? 1 : 0;
});
// clang-format on

// 0 when the URL is refused: unparsable, or a scheme that could run script.
// clang-format off
EM_JS(int, carpark_open_url, (const char* url), {
    var target;
    try {
        target = new URL(UTF8ToString(url), location.href);
    } catch (e) {
        return 0;
    }
    // market: is the store page of the rating popup; none of these can run script.
    if (target.protocol !== 'https:' && target.protocol !== 'http:' && target.protocol !== 'mailto:' &&
        target.protocol !== 'market:') return 0;
    // With noopener window.open returns null even when the tab opened, so a
    // popup blocker cannot be told apart; the click that led here usually lets it through.
    window.open(target.href, '_blank', 'noopener,noreferrer');
    return 1;
});
// clang-format on

namespace engine {

void WebHaptics::HeavyPulse() {
    HapticsBackend::HeavyPulse();  // keeps the count
    carpark_vibrate(40);
}

void WebHaptics::LightPulse() {
    HapticsBackend::LightPulse();
    carpark_vibrate(12);
}

void WebHaptics::SuccessPulse() {
    HapticsBackend::SuccessPulse();
    carpark_vibrate(90);
}

bool WebReachability::IsOnline() const {
    return carpark_online() != 0;
}

void WebAppServices::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    if (carpark_open_url(url.c_str()) == 0)
        log::Warn("app: not opening '" + url + "' (only http, https, mailto and market)");
}

void UseWebPlatform(Engine& engine) {
    engine.SetPrefs(MakeLocalStoragePrefs());
    engine.SetHaptics(std::make_unique<WebHaptics>());
    engine.SetReachability(std::make_unique<WebReachability>());
    engine.SetApp(std::make_unique<WebAppServices>());
    // Analytics, attribution and the game's own records stay in the page
    // (carparkRecords("analytics"); carparkRecordsText() gives every kind as one file).
    PlatformServices& services = engine.services();
    services.analytics = std::make_unique<LocalAnalytics>(
        std::make_unique<LocalStorageRecordStore>("analytics"), LocalAnalytics::Options{});
    services.attribution = std::make_unique<LocalAttribution>(
        std::make_unique<LocalStorageRecordStore>("attribution"));
    services.play = std::make_unique<RecordLog>(std::make_unique<LocalStorageRecordStore>("play"));
}

}  // namespace engine
#endif
