#pragma once
// The consent form: a modal screen of ours that says what personalised ads
// mean and takes the player's answer (accept or decline). The local consent
// service opens it and writes the answer; the settings' "Privacy" button
// brings it back through ManagerAds::ResetConsent.
#include <functional>

#include "engine/core/Component.h"

namespace engine {
class Button;
class LocalConsentService;
}  // namespace engine

class ConsentForm : public engine::Component {
  public:
    // Built by BuildConsentForm, never written after.
    engine::Button* acceptButton = nullptr;
    engine::Button* declineButton = nullptr;

    /// Becomes `consent`'s form and wires the buttons.
    void Bind(engine::LocalConsentService* consent);
    void OnDestroy() override;

    /// Shows the form; `answer` gets the player's choice once, and the form hides.
    void Show(std::function<void(bool accepted)> answer);
    bool shown() const;

  private:
    void Answer(bool accepted);
    engine::LocalConsentService* consent_ = nullptr;
    std::function<void(bool)> answer_;
};

/// Builds the form under `canvas`, hidden.
ConsentForm* BuildConsentForm(engine::Transform* canvas);
