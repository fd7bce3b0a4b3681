/*
 * Gives each piece its own tween with a random start, sway, spin and duration. No count is kept:
 * falling() judges by position alone.
 */
#include "ui/WinConfetti.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "engine/ui/RectTransform.h"

float WinConfetti::Next() {
    // A xorshift step: the nonzero seed never reaches zero, where it would stick.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The top 24 bits fit a float exactly, so the result can't round up to 1.
    return float(seed_ >> 8) / float(1u << 24);
}

void WinConfetti::Play() {
    for (engine::RectTransform* piece : pieces) {
        engine::Tweens::Kill(piece);
        const engine::Vec2 from{Next() * 1080, -40 - Next() * 500};
        // Every piece ends at y 2000, past the 1960 that falling() tests.
        const float drop = 2000 - from.y;
        const float sway = 40 + Next() * 60, spin = (Next() - 0.5f) * 1440;
        const float time = 1.6f + Next();
        piece->anchoredPosition = from;
        engine::Tweens::Value(
            0, 1, time,
            [piece, from, drop, sway, spin](float t) {
                piece->anchoredPosition = {from.x + sway * std::sin(t * 12.0f), from.y + drop * t};
                piece->transform()->SetLocalRotation(engine::Euler(0, 0, spin * t));
            },
            piece, piece->gameObject())
            .SetEase(engine::Ease::InQuad);
    }
}

int WinConfetti::falling() const {
    int n = 0;
    for (const engine::RectTransform* piece : pieces)
        n += piece->anchoredPosition.y < 1960 && piece->anchoredPosition.y > -600 ? 1 : 0;
    return n;
}
