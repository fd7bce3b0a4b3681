#pragma once
// Local date and time of the device. Tests and the driver fix it with Set().
#include <cstdint>
#include <string>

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

/// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day);
/// `t` moved by whole days, with its weekday recomputed.
DateTime AddDays(DateTime t, int days);
/// The weekday of the date, 0 = Sunday.
int WeekdayOf(int year, int month, int day);
/// "YYYY-MM-DD HH:MM" (seconds when not 0: ":SS").
std::string FormatDateTime(const DateTime& t);
/// Reads "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS"; the date must exist. The
/// weekday is computed.
bool ParseDateTime(const std::string& text, DateTime* out);

}  // namespace engine
