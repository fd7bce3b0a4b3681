#pragma once
// A log of records the game keeps for itself (play.jsonl beside the ad
// network's adnetwork.jsonl): one JSON object a line, each stamped
//   {"time":<unix ms>,"seq":<n>, ...the record's own members}
// `seq` counts the run's records from 1. What the members are is the caller's
// business; the log only stamps, batches and flushes (every 2 s of real time
// at Poll, and when it goes). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/RecordStore.h"

namespace engine {

class RecordLog {
  public:
    /// `clock` gives unix milliseconds (default: the system clock).
    explicit RecordLog(std::unique_ptr<RecordStore> store,
                       std::function<std::int64_t()> clock = {});
    ~RecordLog();
    RecordLog(const RecordLog&) = delete;
    RecordLog& operator=(const RecordLog&) = delete;

    /// One record: `members` is the rest of the object after the stamp, each
    /// member starting with a comma (`,"play":"loss","level":3`), valid JSON.
    void Append(std::string_view members);
    void Poll(double realNow);
    RecordStore& store() { return *store_; }

  private:
    std::unique_ptr<RecordStore> store_;
    std::function<std::int64_t()> clock_;
    std::uint64_t seq_ = 0;
    double lastFlush_ = 0;
    std::string line_;  // reused: records come a few a minute, but cost no new buffer
};

}  // namespace engine
