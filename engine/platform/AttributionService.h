#pragma once
// An attribution service: it receives the ad revenue the game earns.
#include <string>

namespace engine {

struct AdRevenueRecord {
    std::string source;  // who paid: the mediation platform's or a second ad service's source
    double revenue = 0;
    std::string currency;
    std::string adNetwork;
    std::string adUnit;
    std::string placement;
};

class AttributionService {
  public:
    virtual ~AttributionService() = default;
    virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
    /// Main thread, once a frame: flushes batches.
    virtual void Poll(double realNow) { (void)realNow; }
};

}  // namespace engine
