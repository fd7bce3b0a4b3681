#pragma once
// Tweens of UI values: the alpha of any graphic and the fill of an image.
// The graphic is the tween's target, so Tweens::Kill(graphic) stops them.
#include "engine/core/TweenSystem.h"

namespace engine {

class Graphic;
class Image;

namespace Tweens {
TweenRef Fade(Graphic* graphic, float alpha, float duration);
TweenRef Fill(Image* image, float amount, float duration);
}  // namespace Tweens

}  // namespace engine
