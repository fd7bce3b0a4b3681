/*
 * Holds one pending answer while the form is visible and hands it the pressed button's choice;
 * Bind links the service and both buttons to this object.
 */
#include "services/screens/ConsentForm.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/platform/LocalConsentService.h"
#include "engine/ui/Button.h"

void ConsentForm::Bind(engine::LocalConsentService* consent) {
    consent_ = consent;
    consent_->presentForm = [this](std::function<void(bool)> answer) { Show(std::move(answer)); };
    acceptButton->AddListener([this] { Answer(true); });
    declineButton->AddListener([this] { Answer(false); });
}

void ConsentForm::OnDestroy() {
    if (consent_) consent_->presentForm = nullptr;
}

void ConsentForm::Show(std::function<void(bool)> answer) {
    answer_ = std::move(answer);
    gameObject()->SetActive(true);
}

bool ConsentForm::shown() const {
    return gameObject()->activeSelf();
}

void ConsentForm::Answer(bool accepted) {
    gameObject()->SetActive(false);
    // The callback is moved out and the form hidden before the call, so an answer that calls Show
    // again keeps its new callback and stays visible.
    std::function<void(bool)> answer = std::move(answer_);
    answer_ = nullptr;
    if (answer) answer(accepted);
}
