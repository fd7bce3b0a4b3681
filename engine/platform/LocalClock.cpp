/*
 * Supplies the current local time, real or fixed, and the calendar arithmetic and text form that
 * go with it. Dates are moved by turning them into a day count and back, using years that start in
 * March so that a leap day comes last. Parsing leans on the same conversion to refuse dates that
 * don't exist.
 */
#include "engine/platform/LocalClock.h"

#include <cstdio>
#include <ctime>

namespace engine {

DateTime LocalClock::Now() const {
    if (fixed_) return value_;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // If the system can't convert the time, the stored value is returned: the last one set, or the
    // default date.
    if (!localtime_r(&now, &tm)) return value_;
    DateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.weekday = tm.tm_wday;
    return t;
}

void LocalClock::Set(DateTime t) {
    value_ = t;
    fixed_ = true;
}

}  // namespace engine

namespace engine {

std::int64_t DaysFromCivil(int y, int m, int d) {
    // January and February belong to the year before. 1970-01-01 becomes year 1969, era 4, yoe
    // 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

int WeekdayOf(int year, int month, int day) {
    const std::int64_t z = DaysFromCivil(year, month, day);
    // Day 0 was a Thursday, hence the 4. Below -4 the remainder is zero or negative, so it counts
    // back from 6: day -5 gives 6, a Saturday.
    return int(z >= -4 ? (z + 4) % 7 : (z + 5) % 7 + 6);
}

DateTime AddDays(DateTime t, int days) {
    std::int64_t z = DaysFromCivil(t.year, t.month, t.day) + days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Leap days are taken out before dividing, so the last day of a 400-year era stays in its
    // year: doe 146096 gives yoe 399, where a plain division by 365 gives 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    t.day = int(doy - (153 * mp + 2) / 5 + 1);
    t.month = int(mp < 10 ? mp + 3 : mp - 9);
    t.year = int(std::int64_t(yoe) + era * 400 + (t.month <= 2));
    t.weekday = WeekdayOf(t.year, t.month, t.day);
    return t;
}

std::string FormatDateTime(const DateTime& t) {
    char buf[32];
    if (t.second)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                      t.minute);
    return buf;
}

bool ParseDateTime(const std::string& text, DateTime* out) {
    DateTime t;
    int used = 0;
    t.second = 0;
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%n", &t.year, &t.month, &t.day,
                              &t.hour, &t.minute, &used);
    if (n != 5) return false;
    if (size_t(used) != text.size()) {
        int more = 0;
        if (std::sscanf(text.c_str() + used, ":%2d%n", &t.second, &more) != 1 ||
            size_t(used + more) != text.size())
            return false;
    }
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    // A day past the month's end moves into the next month: not a date.
    if (AddDays(t, 0).day != t.day) return false;
    t.weekday = WeekdayOf(t.year, t.month, t.day);
    *out = t;
    return true;
}

}  // namespace engine
