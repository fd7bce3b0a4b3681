#pragma once
// A scene load in progress, with its activation held back: the scene may be
// built (isDone), but it replaces the one showing only once activation is
// allowed. The loader fills in `activate` and sets `isDone`; the scene that
// waits (a loading screen) allows activation when it is ready to go.
#include <functional>
#include <string>
#include <utility>

namespace engine {

class SceneLoad {
  public:
    explicit SceneLoad(std::string sceneName) : name_(std::move(sceneName)) {}

    const std::string& sceneName() const { return name_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowed_; }
    bool activated() const { return activated_; }

    /// The loader: the scene is built; `activate` wakes it and retires the
    /// scene it replaces. Runs it now when activation is already allowed.
    void Finish(std::function<void()> activate) {
        activate_ = std::move(activate);
        done_ = true;
        Try();
    }
    /// The waiting scene: activation may go ahead, at once if the load is done.
    void AllowSceneActivation() {
        allowed_ = true;
        Try();
    }

  private:
    void Try() {
        if (!done_ || !allowed_ || activated_) return;
        activated_ = true;
        if (activate_) activate_();
    }
    std::string name_;
    std::function<void()> activate_;
    bool done_ = false, allowed_ = false, activated_ = false;
};

}  // namespace engine
