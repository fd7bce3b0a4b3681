/*
 * Starts tweens that run a graphic's alpha or an image's fill from its current value to a given
 * one, through the clamping setters.
 */
#include "engine/ui/UITweens.h"

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine::Tweens {

TweenRef Fade(Graphic* g, float alpha, float duration) {
    // The lambdas capture a raw pointer, so they must not run after the graphic is gone.
    return Engine::Current().tweens().Value(
        g->alpha(), alpha, duration, [g](float v) { g->SetAlpha(v); }, g, g->gameObject(),
        [g] { return g->alpha(); });
}

TweenRef Fill(Image* image, float amount, float duration) {
    return Engine::Current().tweens().Value(
        image->fillAmount(), amount, duration, [image](float v) { image->SetFillAmount(v); }, image,
        image->gameObject(), [image] { return image->fillAmount(); });
}

}  // namespace engine::Tweens
