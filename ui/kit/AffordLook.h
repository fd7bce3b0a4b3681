#pragma once
// A coin price button that the balance cannot pay looks disabled: its colour
// greyed and its pulse stopped. It still takes presses, which are answered
// by "Not enough coin" as before, so the player learns why.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
}

class AffordLook : public engine::Component {
  public:
    // ---- Set by the builder (game/UiKit), never written after. ----
    engine::Image* image = nullptr;  // the button's own image
    engine::Vec3 color{1};           // its colour when the price can be paid
    int price = 0;                   // coins

    /// Follows the stored balance every frame it is shown (a compare; the
    /// colour is written only when the answer changes).
    void OnEnable() override;
    void Update() override;

    /// The balance is below the price: the button shows the disabled look.
    bool looksDisabled() const { return disabled_; }
    /// The greyed colour of `color`: its grey, lightened, so white labels stay readable.
    static engine::Vec3 Greyed(engine::Vec3 color);

  private:
    void Apply(bool disabled);
    bool disabled_ = false;
};
