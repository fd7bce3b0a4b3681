#include "engine/platform/PendingWrites.h"

#include "engine/platform/Log.h"

namespace engine {

namespace {
// Often enough that a lock held for a moment costs little, rarely enough
// that a store locked for minutes costs nothing noticeable per frame.
constexpr double kRetryEvery = 0.25;
}  // namespace

void PendingWrites::Put(std::string_view key, Change change) {
    auto it = changes_.find(key);
    if (it != changes_.end())
        it->second = std::move(change);
    else
        changes_.emplace(std::string(key), std::move(change));
}

const PendingWrites::Change* PendingWrites::Find(std::string_view key) const {
    auto it = changes_.find(key);
    return it == changes_.end() ? nullptr : &it->second;
}

bool PendingWrites::RetryDue(double now) const {
    return !changes_.empty() && (!failing_ || now - lastTry_ >= kRetryEvery || now < lastTry_);
}

void PendingWrites::Saved() {
    if (failing_)
        log::Info(log::Format("prefs: %s saves again (%zu waiting values written)",
                              storeName_.c_str(), changes_.size()));
    changes_.clear();
    failing_ = false;
}

void PendingWrites::Refused(std::string_view why, double now) {
    lastTry_ = now;
    if (failing_) return;
    failing_ = true;
    log::Warn(
        log::Format("prefs: cannot save to %s right now (%.*s); keeping the latest values "
                    "and trying again",
                    storeName_.c_str(), static_cast<int>(why.size()), why.data()));
}

}  // namespace engine
