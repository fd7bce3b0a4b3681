#if defined(__EMSCRIPTEN__)
#include "engine/platform/web/WebPlatform.h"

#include <emscripten.h>

#include <cstdlib>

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

// The asynchronous clipboard first; the copy command where it is missing or
// refuses (an old browser, no permission); a note with the text as the last resort.
// clang-format off
EM_JS(int, carpark_copy_text, (const char* text), {
    var t = UTF8ToString(text);
    var byHand = function() {
        var old = document.getElementById('carpark-copy');
        if (old) old.remove();
        var d = document.createElement('div');
        d.id = 'carpark-copy';
        d.style.cssText = 'position:fixed;left:5%;right:5%;bottom:calc(env(safe-area-inset-bottom) + 80px);' +
            'padding:10px;border-radius:12px;z-index:11;background:rgba(0,0,0,0.8);color:#fff;font:14px sans-serif';
        d.textContent = 'Copy this link: ';
        var f = document.createElement('input');
        f.value = t;
        f.readOnly = true;
        f.style.cssText = 'width:100%;box-sizing:border-box;margin-top:6px;font:13px monospace';
        d.appendChild(f);
        document.body.appendChild(d);
        f.select();
        setTimeout(function() { d.remove(); }, 15000);
    };
    var command = function() {
        var f = document.createElement('textarea');
        f.value = t;
        f.readOnly = true;
        f.style.cssText = 'position:fixed;left:-1000px;top:0;opacity:0';
        document.body.appendChild(f);
        f.select();
        var ok = false;
        try { ok = document.execCommand('copy'); } catch (e) { ok = false; }
        f.remove();
        return ok;
    };
    if (navigator.clipboard && typeof navigator.clipboard.writeText === 'function') {
        navigator.clipboard.writeText(t).catch(function() { if (!command()) byHand(); });
        return 1;
    }
    if (command()) return 1;
    byHand();
    return 0;
});
// clang-format on

// The page's address without its fragment: what a shared link opens.
// clang-format off
EM_JS(char*, carpark_page_address, (), {
    var a = String(location.origin) + location.pathname + location.search;
    var n = lengthBytesUTF8(a) + 1, p = _malloc(n);
    stringToUTF8(a, p, n);
    return p;
});
// clang-format on

namespace engine {

bool WebClipboard::Copy(const std::string& text) {
    copied = text;
    return carpark_copy_text(text.c_str()) != 0;
}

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
    auto app = std::make_unique<WebAppServices>();
    if (char* address = carpark_page_address()) {
        app->pageAddress = address;
        std::free(address);
    }
    engine.SetApp(std::move(app));
    engine.SetClipboard(std::make_unique<WebClipboard>());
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
