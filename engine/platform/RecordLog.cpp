/*
 * Stamps each record with a time and a running number, hands it to the store as one line, and
 * flushes that store from Poll and on destruction.
 */
#include "engine/platform/RecordLog.h"

#include <chrono>

#include "engine/platform/Log.h"

namespace engine {

RecordLog::RecordLog(std::unique_ptr<RecordStore> store, std::function<std::int64_t()> clock)
    : store_(std::move(store)), clock_(std::move(clock)) {
    // Past this check store_ is non-null, so the other methods use it unchecked.
    if (!store_) {
        log::Warn("records: a log made without a store keeps its records in memory");
        store_ = std::make_unique<MemoryRecordStore>(256);
    }
    if (!clock_)
        clock_ = [] {
            using namespace std::chrono;
            return std::int64_t(
                duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
        };
    line_.reserve(256);
}

RecordLog::~RecordLog() {
    store_->Flush();
}

void RecordLog::Append(std::string_view members) {
    line_ = "{\"time\":";
    line_ += std::to_string(clock_());
    line_ += ",\"seq\":";
    line_ += std::to_string(++seq_);
    // Empty members still close a valid object: {"time":5,"seq":1}.
    line_ += members;
    line_ += '}';
    store_->Append(line_);
}

void RecordLog::Poll(double realNow) {
    // Flushing at 2.0 makes 3.9 return early and 4.0 flush.
    if (realNow - lastFlush_ < 2) return;
    lastFlush_ = realNow;
    store_->Flush();
}

}  // namespace engine
