/*
 * Runs the consent steps in order: an update must succeed before the form may be shown, and the
 * player's choice is stored in the preferences, where CanRequestAds looks it up. Both steps report
 * through their callback, with an error text or nothing. A failure set in advance is used up by
 * the one call that meets it.
 */
#include "engine/platform/LocalConsentService.h"

#include <utility>

#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

namespace engine {

void LocalConsentService::Reset() {
    Prefs::DeleteKey(kAnswerKey);
    updated_ = false;
}

void LocalConsentService::RequestInfoUpdate(bool tagUnderAgeOfConsent, Done done) {
    if (failNextUpdate) {
        std::string error = std::move(*failNextUpdate);
        // Cleared before the callback runs, so a retry made from inside it isn't failed again.
        failNextUpdate.reset();
        done(error);
        return;
    }
    // An under-age player is never asked; we never tag one.
    if (tagUnderAgeOfConsent) log::Info("consent: request tagged under the age of consent");
    updated_ = true;
    done(std::nullopt);
}

void LocalConsentService::LoadAndShowFormIfRequired(Done done) {
    if (failNextForm) {
        std::string error = std::move(*failNextForm);
        failNextForm.reset();
        done(error);
        return;
    }
    if (!updated_) {
        done(std::string("consent information was not updated before the form"));
        return;
    }
    // Either stored answer, a decline too, keeps the form from being shown again until Reset
    // deletes it.
    if (Prefs::HasKey(kAnswerKey) || !presentForm) {
        if (!presentForm) log::Warn("consent: no form to show; ads stay non-personalised");
        done(std::nullopt);
        return;
    }
    ++formsShown;
    presentForm([done = std::move(done)](bool accepted) {
        Prefs::SetString(kStringKey, accepted ? kAcceptedString : kDeclinedString);
        Prefs::SetString(kAnswerKey, accepted ? "accepted" : "declined");
        done(std::nullopt);
    });
}

bool LocalConsentService::CanRequestAds() const {
    return Prefs::GetString(kAnswerKey) == "accepted";
}

std::string LocalConsentService::ReadNativeString(const std::string& key) const {
    return Prefs::GetString(key);
}

}  // namespace engine
