#pragma once
// The one owner of the game clock's scale. Whatever stops the game (a modal
// popup, the quit question, the consent form, a video, a service covering the
// game) holds a pause under its own name and releases only that name; the
// scale is 0 while any pause is held and 1 otherwise. Nothing else writes
// Time::timeScale in the game, so overlapping popups that open and close in
// any order can never leave the clock stopped with nothing open.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Time;

class GamePauses {
  public:
    explicit GamePauses(Time& time);

    /// Holds the pause `name` (a second hold of the same name is one hold).
    void Hold(std::string_view name);
    /// Releases `name`; releasing a name not held does nothing.
    void Release(std::string_view name);
    bool IsHeld(std::string_view name) const;
    bool any() const { return !held_.empty(); }
    /// The names held, oldest first (the driver's `pauses`).
    const std::vector<std::string>& held() const { return held_; }

  private:
    void Apply();
    Time& time_;
    std::vector<std::string> held_;
};

/// The current engine's pauses.
GamePauses& Pauses();

}  // namespace engine
