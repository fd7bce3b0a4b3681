#pragma once
// The analytics service of our own platforms: every delivered event becomes
// one JSON line in a RecordStore (analytics.jsonl in the player's data folder
// on the desktop, a localStorage ring in the page, memory headless):
//   {"time":<unix ms>,"session":"<id>","seq":<n>,"name":"...","params":{...}}
// `seq` counts the run's events from 1 in the order they were logged; params
// keep their order. The dependency check asks the store's own question (can
// the folder be written?); with `asyncCheck` it answers on a worker thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/platform/AnalyticsService.h"
#include "engine/platform/RecordStore.h"

namespace engine {

class LocalAnalytics final : public AnalyticsService {
  public:
    struct Options {
        std::string session;  // "" = made from the clock
        bool asyncCheck = false;
        /// The prerequisite check (default: available).
        std::function<DependencyStatus()> check;
        /// Unix milliseconds (default: the system clock).
        std::function<std::int64_t()> clock;
        /// Seconds between flushes of a batch that is not full.
        double flushSeconds = 2;
    };

    LocalAnalytics(std::unique_ptr<RecordStore> store, Options options);
    ~LocalAnalytics() override;

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetCollectionEnabled(bool enabled) override;
    bool collectionEnabled() const override { return enabled_; }
    void LogEvent(std::string_view name, const AnalyticsParams& params) override;
    void Poll(double realNow) override;

    RecordStore& store() { return *store_; }
    const std::string& session() const { return session_; }
    /// Events logged and not yet delivered.
    std::size_t held() const;

    /// Appends the JSON line of one event to `out` (no newline).
    static void AppendLine(std::string& out, std::int64_t time, std::string_view session,
                           std::uint64_t seq, std::string_view name, const AnalyticsParams& params);
    /// The JSON line of one event.
    static std::string Line(std::int64_t time, const std::string& session, std::uint64_t seq,
                            std::string_view name, const AnalyticsParams& params);
    /// A fresh session id: 16 hex digits.
    static std::string NewSessionId();

  private:
    void Deliver();

    std::unique_ptr<RecordStore> store_;
    Options options_;
    std::string session_;
    std::atomic<bool> enabled_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> held_;  // logged before collection was on
    std::string line_;               // the line being logged, reused
    std::uint64_t seq_ = 0;
    double lastFlush_ = 0;
    std::thread worker_;
};

}  // namespace engine
