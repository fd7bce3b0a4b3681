#pragma once
// An analytics service: log an event by name, with or without named
// parameters; check the device's prerequisites; switch collection on. Events
// logged before collection is on are held, in order, and delivered once it is.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

struct AnalyticsParam {
    std::string name;
    std::variant<std::string, double, std::int64_t> value;
};
using AnalyticsParams = std::vector<AnalyticsParam>;

class AnalyticsService {
  public:
    enum class DependencyStatus { Available, UnavailableMissing, UnavailableOther };
    static const char* StatusName(DependencyStatus s);

    virtual ~AnalyticsService() = default;
    /// Checks (and where it can, fixes) what the service needs on the device;
    /// `done` may run on another thread.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    /// Safe from any thread.
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual bool collectionEnabled() const = 0;
    virtual void LogEvent(std::string_view name, const AnalyticsParams& params) = 0;
    /// Main thread, once a frame: delivers held events, flushes batches.
    virtual void Poll(double realNow) { (void)realNow; }
};

}  // namespace engine
