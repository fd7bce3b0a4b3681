#pragma once
// The system clipboard, for the text a player shares (a replay link). The
// base keeps the text only (headless, tests); the window and the page put
// their own in with Engine::SetClipboard.
#include <string>

namespace engine {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    /// Puts `text` on the clipboard; false when the platform refused it at
    /// once. Any time, from the game's thread. The page may still be refused
    /// later (a browser answers the copy asynchronously) and then shows the
    /// text for the player to copy by hand.
    virtual bool Copy(const std::string& text) {
        copied = text;
        return true;
    }
    /// The last text handed to Copy, whether or not the platform took it.
    std::string copied;
};

}  // namespace engine
