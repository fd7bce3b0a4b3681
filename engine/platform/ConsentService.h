#pragma once
// The advertising-consent service: it keeps the player's answer, updates its
// consent information, shows its consent form when an answer is needed, and
// writes the additional-consent string "IABTCF_AddtlConsent" into the
// platform's preferences. Answers arrive through callbacks on the main thread.
#include <functional>
#include <optional>
#include <string>

namespace engine {

class ConsentService {
  public:
    /// An error message, or none.
    using Done = std::function<void(const std::optional<std::string>& error)>;

    virtual ~ConsentService() = default;
    /// Forgets the stored answer.
    virtual void Reset() = 0;
    /// Updates the consent information; `done` gets the outcome.
    virtual void RequestInfoUpdate(bool tagUnderAgeOfConsent, Done done) = 0;
    /// Shows the form if an answer is needed; `done` runs once it is dismissed
    /// (or at once when no form was needed).
    virtual void LoadAndShowFormIfRequired(Done done) = 0;
    /// Whether ads may be requested with the answer given.
    virtual bool CanRequestAds() const = 0;
    /// The phone's native shared-preferences reader: the string under `key`,
    /// "" when absent.
    virtual std::string ReadNativeString(const std::string& key) const = 0;
};

}  // namespace engine
