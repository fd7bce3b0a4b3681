#pragma once
// The browser's platform services: vibration, network state and new tabs.
// Preferences in localStorage come from MakeLocalStoragePrefs (Prefs.h).
#if defined(__EMSCRIPTEN__)
#include <string>

#include "engine/platform/App.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Reachability.h"

namespace engine {

class Engine;

/// navigator.vibrate where the browser has it (not iOS); silent elsewhere.
class WebHaptics final : public HapticsBackend {
  public:
    void HeavyPulse() override;
    void LightPulse() override;
    void SuccessPulse() override;
};

/// navigator.onLine.
class WebReachability final : public Reachability {
  public:
    bool IsOnline() const override;
};

/// Opens http(s), mailto and market URLs in a new tab. A page cannot close
/// its tab: Quit only asks, and the page's loop stops the game on a plain
/// "You can close this tab" screen.
class WebAppServices final : public AppServices {
  public:
    void OpenURL(const std::string& url) override;
};

/// navigator.clipboard, else the older copy command on a hidden text field;
/// when both are refused the page shows the text so the player can copy it.
class WebClipboard final : public Clipboard {
  public:
    bool Copy(const std::string& text) override;
};

/// Puts all of the above and the localStorage preferences into `engine`.
void UseWebPlatform(Engine& engine);

}  // namespace engine
#endif
