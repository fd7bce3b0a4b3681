#pragma once
// The desktop window's application services: URLs go to the desktop's opener.
#include <string>

#include "engine/platform/App.h"

class DesktopAppServices : public engine::AppServices {
  public:
    /// Records the URL; http, https and mailto URLs are handed to xdg-open as
    /// an argument vector (never a shell). Others (the store's market: page)
    /// have no handler on a desktop and are only logged.
    void OpenURL(const std::string& url) override;
};
