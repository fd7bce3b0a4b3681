#pragma once
// Local date and time of the device. Tests fix it with Set().
#include <cstdint>

namespace engine {

struct DateTime {
    int year = 2026, month = 1, day = 1;  // month 1..12
    int hour = 12, minute = 0, second = 0;
    int weekday = 4;  // 0 = Sunday
};

class LocalClock {
  public:
    DateTime Now() const;
    /// Fixes the clock at `t` (it no longer follows the system).
    void Set(DateTime t);
    void UseSystem() { fixed_ = false; }

  private:
    bool fixed_ = false;
    DateTime value_{};
};

}  // namespace engine
