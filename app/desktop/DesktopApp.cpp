/*
 * Sends web and mail links to the desktop's opener and logs the rest.
 */
#include "app/desktop/DesktopApp.h"

#include "engine/platform/Log.h"

namespace {
bool StartsWith(const std::string& s, const char* prefix) {
    // Position 0 limits rfind to a match at the very start.
    return s.rfind(prefix, 0) == 0;
}
}  // namespace

void DesktopAppServices::OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    if (StartsWith(url, "https://") || StartsWith(url, "http://") || StartsWith(url, "mailto:")) {
        engine::SpawnDetached({"xdg-open", url});
        return;
    }
    engine::log::Info("app: no desktop handler for '" + url + "'");
}
