#include "engine/platform/LocalClock.h"

#include <ctime>

namespace engine {

DateTime LocalClock::Now() const {
    if (fixed_) return value_;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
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
