#pragma once
// A clickable UI element: put it on an object with a raycast-target Graphic
// (or on an ancestor of one; presses bubble up to the first component that
// handles pointers).
//
// A click calls the listeners that were registered when it began, in order.
// Listeners added or removed during a click take effect from the next click,
// so a listener may rebind the button, remove every listener or deactivate
// the button (the remaining listeners of that click still run).
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Button : public Component {
  public:
    /// A button that is not interactable still takes presses (nothing below it
    /// gets them) but ignores them.
    bool interactable = true;

    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();
    std::size_t listenerCount() const;

    /// Held down: between a press on it and the release (for the pressed look).
    bool pressed() const { return pressed_; }

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    void OnDisable() override;

  private:
    std::vector<std::function<void()>> listeners_;
    std::vector<std::function<void()>> added_;  // during a click
    bool clicking_ = false;
    bool clearAfterClick_ = false;
    bool pressed_ = false;
};

}  // namespace engine
