#pragma once
// The start-up scene's loading bar: it fills over 5 s (the tweening
// service's default ease) while "GamePlay" loads behind it, and only when it
// is full may the play scene take over, so the bar always takes 5 s however
// fast the load is, and stays full on screen while a slower load finishes.
#include "engine/core/Component.h"

namespace engine {
class Image;
class SceneLoad;
}  // namespace engine

class Loading : public engine::Component {
  public:
    // Set by the start-up scene's builder (ui/StartupScene), never written after.
    /// The background load of "GamePlay", its activation held back.
    engine::SceneLoad* asyncOperation = nullptr;
    engine::Image* loadingImage = nullptr;
    /// Seconds the bar takes to fill.
    float duration = 5;

    /// Starts the fill; its end allows the held activation.
    void Start() override;
};
