#pragma once
// Confetti over the win popup: a burst of paper pieces that flutter down the
// screen when the popup opens. Purely a look; it draws its scatter from a
// generator of its own, so the game's random stream is the same with or
// without it.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
}

class WinConfetti : public engine::Component {
  public:
    /// The pieces, built by the win popup's look (ui/WinPopupUi), never written after.
    std::vector<engine::RectTransform*> pieces;

    /// Starts every piece from above the screen; 1.6 to 2.6 s of game time each.
    void Play();
    /// Pieces still falling.
    int falling() const;

  private:
    float Next();  // in [0, 1)
    std::uint32_t seed_ = 0x2545F491u;
};
