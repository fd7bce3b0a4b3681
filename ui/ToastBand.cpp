/*
 * Derives the band's opacity from the toast image's current fade.
 */
#include "ui/ToastBand.h"

#include <algorithm>

#include "engine/ui/Image.h"

void ToastBand::Update() {
    // Also keeps the division below from a zero divisor.
    if (!band || !source || shownAlpha <= 0) return;
    // With shownAlpha 0.7, a source at 0.35 gives 0.5.
    band->SetAlpha(std::min(1.0f, source->alpha() / shownAlpha));
}
