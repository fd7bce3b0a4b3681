#include "engine/ui/Button.h"

#include <utility>

namespace engine {

void Button::AddListener(std::function<void()> listener) {
    if (!listener) return;
    // Growing listeners_ mid-click would move the listener that is running.
    (clicking_ ? added_ : listeners_).push_back(std::move(listener));
}

void Button::RemoveAllListeners() {
    if (clicking_) {
        // The running listener must not be destroyed under itself.
        clearAfterClick_ = true;
        added_.clear();
    } else {
        listeners_.clear();
    }
}

std::size_t Button::listenerCount() const {
    if (!clicking_) return listeners_.size();
    return (clearAfterClick_ ? 0 : listeners_.size()) + added_.size();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (interactable) pressed_ = true;
}

void Button::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
}

void Button::OnPointerClick(const PointerEvent&) {
    if (!interactable || clicking_) return;  // a listener clicking its own button is ignored
    clicking_ = true;
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) listeners_[i]();
    clicking_ = false;
    if (clearAfterClick_) {
        listeners_.clear();
        clearAfterClick_ = false;
    }
    for (auto& l : added_) listeners_.push_back(std::move(l));
    added_.clear();
}

void Button::OnDisable() {
    pressed_ = false;
}

}  // namespace engine
