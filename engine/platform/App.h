#pragma once
// Application services: version, identifier, target frame rate, opening a URL
// and quitting.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class AppServices {
  public:
    /// Which phone platform's conventions apply (the desktop and the page are Other).
    enum class Platform { Android, IOS, Other };

    virtual ~AppServices() = default;
    Platform platform = Platform::Other;
    std::string version = CARPARK_VERSION;
    std::string identifier = CARPARK_APP_ID;
    /// Frames per second the window and the page keep to (0: as fast as the
    /// display presents). Headless runs ignore it: they step fixed frames.
    int targetFrameRate = 60;
    bool quitRequested = false;
    /// The address a shared replay link opens: the page's own, without its
    /// fragment (set by the page's platform at start). Empty in the window and
    /// headless, where a link is its fragment alone (`carpark --replay` reads it).
    std::string pageAddress;

    /// Opens `url` with the platform's opener (the web opens a new tab).
    /// Headless and on the desktop it is only recorded: no desktop opener
    /// overrides it yet.
    virtual void OpenURL(const std::string& url) { openedUrls.push_back(url); }
    virtual void Quit() { quitRequested = true; }
    std::vector<std::string> openedUrls;

    /// The window or page came back in front of the player (true: restored, shown) or
    /// went away (false: minimised, hidden); listeners run in order.
    void NotifyFocus(bool focused) {
        for (size_t i = 0; i < focusListeners.size(); ++i) focusListeners[i](focused);
    }
    std::vector<std::function<void(bool)>> focusListeners;

    /// The window lost (false) or regained the keyboard focus while staying on
    /// screen; minimising and hiding go through NotifyFocus.
    void NotifyInputFocus(bool focused) {
        for (size_t i = 0; i < inputFocusListeners.size(); ++i) inputFocusListeners[i](focused);
    }
    std::vector<std::function<void(bool)>> inputFocusListeners;
};

/// Runs `argv` (argv[0] looked up on PATH) without a shell and without waiting.
/// Returns false when the program could not be started. Meant for a desktop
/// opener (xdg-open with an argument vector); nothing in the game calls it yet.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace engine
