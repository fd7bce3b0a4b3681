#pragma once
// The consent service of our own platforms. The answer lives in the preference
// store ("consent.answer": "accepted" or "declined"; the consent string under
// "IABTCF_AddtlConsent", which the native reader reads from the same store).
// The form is the game's own modal screen: presentForm shows it and calls back
// with the player's choice (true: personalised ads accepted).
//
// Scripts and tests can make the next update or the next form fail.
#include "engine/platform/ConsentService.h"

namespace engine {

class LocalConsentService final : public ConsentService {
  public:
    /// What the form writes: a string that names the ad partners' consent, or
    /// for a declined form one that consents to none of the partners it names
    /// (an empty consented list). Both read as answered at the next start, so
    /// the form comes back only when the player asks for it.
    static constexpr const char* kAcceptedString = "2~2878.3231~dv.1";
    static constexpr const char* kDeclinedString = "2~~dv.2878.3231";
    static constexpr const char* kStringKey = "IABTCF_AddtlConsent";
    static constexpr const char* kAnswerKey = "consent.answer";

    void Reset() override;
    void RequestInfoUpdate(bool tagUnderAgeOfConsent, Done done) override;
    void LoadAndShowFormIfRequired(Done done) override;
    bool CanRequestAds() const override;
    std::string ReadNativeString(const std::string& key) const override;

    /// Shows the form; the game calls `answer` once the player has chosen.
    std::function<void(std::function<void(bool accepted)> answer)> presentForm;

    std::optional<std::string> failNextUpdate;
    std::optional<std::string> failNextForm;
    int formsShown = 0;

  private:
    bool updated_ = false;
};

}  // namespace engine
