#pragma once
// The toast's opaque band. The toast's own image fades to alpha 0.7, which
// over a bright board leaves white text too faint to read; this band, drawn
// over that image and under the text, is the same dark colour and reaches
// full opacity when the toast does, so the text always stands on dark.
#include "engine/core/Component.h"

namespace engine {
class Image;
}

class ToastBand : public engine::Component {
  public:
    // Set by the builder (game/PlayScreenUi), never written after.
    engine::Image* band = nullptr;    // the image on this object
    engine::Image* source = nullptr;  // the toast's image, whose fade it follows
    float shownAlpha = 0.7f;          // the source's alpha when the toast is fully in

    /// Every frame the toast shows: band alpha = source alpha / shownAlpha, at most 1.
    void Update() override;
};
