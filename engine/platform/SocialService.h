#pragma once
// A social service: initialised once, told of every app activation, and able
// to hide the game for a while (its visibility handler is told).
#include <functional>

namespace engine {

class SocialService {
  public:
    virtual ~SocialService() = default;
    virtual bool IsInitialized() const = 0;
    /// `done` runs when initialisation ends (IsInitialized tells how);
    /// `onVisibility(gameShown)` whenever the service hides or shows the game.
    virtual void Init(std::function<void()> done,
                      std::function<void(bool gameShown)> onVisibility) = 0;
    virtual void ActivateApp() = 0;
};

/// Our platforms have no social network: initialisation succeeds at once and
/// activations are counted. Tests make it fail or hide the game.
class LocalSocialService final : public SocialService {
  public:
    bool IsInitialized() const override { return initialised_; }
    void Init(std::function<void()> done, std::function<void(bool)> onVisibility) override {
        initialised_ = !failInit;
        visibility_ = std::move(onVisibility);
        if (done) done();
    }
    void ActivateApp() override { ++activations; }
    /// What the service does when it covers the game (false) and uncovers it.
    void SetGameShown(bool shown) {
        if (visibility_) visibility_(shown);
    }
    bool failInit = false;
    int activations = 0;

  private:
    bool initialised_ = false;
    std::function<void(bool)> visibility_;
};

}  // namespace engine
