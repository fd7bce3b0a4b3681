#pragma once
// Named triggers, each bound to a procedural animation (a function the owner
// registers). A trigger without a binding is recorded and otherwise ignored.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
  public:
    void Bind(std::string trigger, std::function<void()> animation);
    void SetTrigger(std::string_view name);
    /// The last trigger fired, "" before the first.
    const std::string& lastTrigger() const { return last_; }
    int triggerCount() const { return count_; }

  private:
    std::vector<std::pair<std::string, std::function<void()>>> bindings_;
    std::string last_;
    int count_ = 0;
};

}  // namespace engine
