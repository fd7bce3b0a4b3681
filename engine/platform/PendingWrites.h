#pragma once
// The writes a preference store could not save yet, latest value per key,
// and when to try them again. A store keeps its promise "never dropped" with
// it: a refused write waits here, reads see it, and the store retries it from
// the frame loop and once more when it closes.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PendingWrites {
  public:
    /// monostate: a stored row neither an int nor a string (kept, never read as either).
    using Value = std::variant<std::monostate, int, std::string>;
    /// nullopt: the key is deleted.
    using Change = std::optional<Value>;
    using Map = std::map<std::string, Change, std::less<>>;

    explicit PendingWrites(std::string storeName) : storeName_(std::move(storeName)) {}

    /// Keeps `change` as the latest of `key`, replacing any earlier one.
    void Put(std::string_view key, Change change);
    /// The waiting change of `key`, or nullptr when none waits.
    const Change* Find(std::string_view key) const;
    bool empty() const { return changes_.empty(); }
    const Map& changes() const { return changes_; }

    /// Whether a retry is due at `now` (seconds of real time): something
    /// waits and the last refused try is long enough ago.
    bool RetryDue(double now) const;
    /// The store saved every waiting change: forget them (one log line if saving had failed).
    void Saved();
    /// The store could not save them at `now`: keep them; the first failure
    /// of a run of failures is logged with `why`.
    void Refused(std::string_view why, double now);
    /// True from a refused save until the next successful one.
    bool failing() const { return failing_; }

  private:
    std::string storeName_;
    Map changes_;
    bool failing_ = false;
    double lastTry_ = 0;
};

}  // namespace engine
