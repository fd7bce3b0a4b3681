#include "engine/platform/RecordStore.h"

namespace engine {

void MemoryRecordStore::Append(std::string line) {
    if (lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + capacity_ / 4);
    lines_.push_back(std::move(line));
}

}  // namespace engine
