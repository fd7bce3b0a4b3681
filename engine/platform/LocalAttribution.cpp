/*
 * Turns each ad revenue record into one JSON line, stamped with the clock and a running number,
 * and appends it to the store at once. Poll and the destructor then flush what has been appended.
 */
#include "engine/platform/LocalAttribution.h"

#include <chrono>

#include <nlohmann/json.hpp>

namespace engine {

LocalAttribution::LocalAttribution(std::unique_ptr<RecordStore> store,
                                   std::function<std::int64_t()> clock)
    : store_(std::move(store)), clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] {
            using namespace std::chrono;
            return std::int64_t(
                duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
        };
}

LocalAttribution::~LocalAttribution() {
    store_->Flush();
}

void LocalAttribution::TrackAdRevenue(const AdRevenueRecord& r) {
    nlohmann::ordered_json j;
    j["time"] = clock_();
    j["seq"] = ++seq_;
    j["source"] = r.source;
    j["revenue"] = r.revenue;
    j["currency"] = r.currency;
    j["adNetwork"] = r.adNetwork;
    j["adUnit"] = r.adUnit;
    j["placement"] = r.placement;
    store_->Append(j.dump());
}

void LocalAttribution::Poll(double realNow) {
    // At most one flush in two seconds: after a flush at 10.0, a call at 11.9 returns and one at
    // 12.0 flushes.
    if (realNow - lastFlush_ < 2) return;
    lastFlush_ = realNow;
    store_->Flush();
}

}  // namespace engine
