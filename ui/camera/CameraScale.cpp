/*
 * Divides the screen's aspect by the target's and shrinks one viewport side by the quotient, in
 * fractions of the screen.
 */
#include "ui/camera/CameraScale.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/ui/UISystem.h"

void CameraScale::Fit() {
    auto* camera = gameObject()->GetComponent<engine::Camera>();
    engine::Engine& e = engine::Engine::Current();
    const float w = float(e.screen().width), h = float(e.screen().height);
    if (!camera || w <= 0 || h <= 0 || targetSize.y <= 0) return;
    float target = targetSize.x / targetSize.y;
    // 1080 x 2400 against 9:16 gives 0.45 / 0.5625 = 0.8: full width, height 0.8, offset 0.1.
    float s = (w / h) / target;
    if (s < 1)
        camera->viewport = {0, (1 - s) * 0.5f, 1, s};
    else
        camera->viewport = {(1 - 1 / s) * 0.5f, 0, 1 / s, 1};
    e.ui().UseWholeScreen();
}
