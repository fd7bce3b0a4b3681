#pragma once
// The attribution service of our own platforms: one JSON line per revenue
// record in a RecordStore (attribution.jsonl beside analytics.jsonl):
//   {"time":<unix ms>,"seq":<n>,"source":"...","revenue":0.5,"currency":"USD",
//    "adNetwork":"...","adUnit":"...","placement":"..."}
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/platform/AttributionService.h"
#include "engine/platform/RecordStore.h"

namespace engine {

class LocalAttribution final : public AttributionService {
  public:
    explicit LocalAttribution(std::unique_ptr<RecordStore> store,
                              std::function<std::int64_t()> clock = {});
    ~LocalAttribution() override;
    void TrackAdRevenue(const AdRevenueRecord& record) override;
    void Poll(double realNow) override;
    RecordStore& store() { return *store_; }

  private:
    std::unique_ptr<RecordStore> store_;
    std::function<std::int64_t()> clock_;
    std::uint64_t seq_ = 0;
    double lastFlush_ = 0;
};

}  // namespace engine
