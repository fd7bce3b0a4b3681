/*
 * Bounds an in-memory line log by discarding its oldest lines in blocks.
 */
#include "engine/platform/RecordStore.h"

namespace engine {

void MemoryRecordStore::Append(std::string_view line) {
    // At the default capacity of 20000, a full log drops its oldest 5000 lines at once, so most
    // appends shift nothing.
    if (lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + capacity_ / 4);
    lines_.emplace_back(line);
}

}  // namespace engine
