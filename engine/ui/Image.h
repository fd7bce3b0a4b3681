#pragma once
// A sprite (or a plain colour when `sprite` is empty) filling its rect, with
// rounded corners and a partial fill for progress bars and timers.
#include <cstdint>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class FillMethod : std::uint8_t {
    None,        // always drawn whole
    Horizontal,  // from the left edge
    Vertical,    // from the bottom edge
    Radial,      // clockwise from twelve o'clock
};

class Image : public Graphic {
  public:
    std::string sprite;  // sprite name; empty draws the plain colour
    FillMethod fillMethod = FillMethod::None;
    float cornerRadius = 0;  // canvas units
    /// The screen's dim: drawn over everything before it, after which the
    /// renderer draws the scene objects marked SceneObject::SetAboveDim again
    /// on top, so they alone stay bright. UI drawn later stays above both.
    bool dim = false;

    float fillAmount() const { return fillAmount_; }
    /// Clamped to [0, 1].
    void SetFillAmount(float f);

  private:
    float fillAmount_ = 1;
};

}  // namespace engine
