/*
 * Looks trigger names up in a list and runs the bound function inside SetTrigger itself, before it
 * returns; binding a name again replaces its function.
 */
#include "engine/core/Animator.h"

#include <algorithm>

namespace engine {

void Animator::Bind(std::string trigger, std::function<void()> animation) {
    auto it = std::find_if(bindings_.begin(), bindings_.end(),
                           [&](const auto& b) { return b.first == trigger; });
    if (it != bindings_.end())
        it->second = std::move(animation);
    else
        bindings_.emplace_back(std::move(trigger), std::move(animation));
}

void Animator::SetTrigger(std::string_view name) {
    last_.assign(name);
    ++count_;
    auto it = std::find_if(bindings_.begin(), bindings_.end(),
                           [&](const auto& b) { return b.first == name; });
    // An empty function counts as no binding, since calling one would throw.
    if (it == bindings_.end() || !it->second) return;
    // A copy: the animation may rebind triggers of this animator while it runs.
    std::function<void()> animation = it->second;
    animation();
}

}  // namespace engine
