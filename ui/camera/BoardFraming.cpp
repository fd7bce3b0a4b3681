/*
 * Solves the camera position by iteration: project the points, compare their outline with the free
 * rectangle, move the eye, repeat. Only a local eye moves until the end, and the early returns
 * leave the camera where it was.
 */
#include "ui/camera/BoardFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

using engine::Vec2;
using engine::Vec3;

void BoardFraming::Awake() {
    scratch_.reserve(256);
}

void BoardFraming::Frame() {
    auto* cam = gameObject()->GetComponent<engine::Camera>();
    if (!cam) return;
    engine::UISystem& ui = engine::Engine::Current().ui();
    const engine::Rect pic = cam->PixelRect();
    if (pic.width <= 0 || pic.height <= 0) return;
    float top = pic.y, bottom = pic.y + pic.height;
    // A bar lying wholly outside the picture takes nothing from it.
    if (topBar) top = std::max(top, ui.CanvasToScreen(topBar->CanvasRect()).max().y);
    if (bottomBar) bottom = std::min(bottom, ui.CanvasToScreen(bottomBar->CanvasRect()).y);
    const float m = margin * ui.scale();
    const Vec2 freeMin(pic.x + m, top + m), freeMax(pic.x + pic.width - m, bottom - m);
    if (freeMax.x <= freeMin.x || freeMax.y <= freeMin.y) return;

    // Work on a copy, so points added by morePoints don't pile up in `points`.
    scratch_.assign(points.begin(), points.end());
    if (morePoints) morePoints(scratch_);
    if (scratch_.empty()) return;

    engine::Transform* t = transform();
    const Vec3 f = t->forward(), r = t->right(), u = t->up();
    // Pixels per unit across at depth 1.
    const float fpx = pic.height * 0.5f / std::tan(cam->fieldOfView * 0.5f * engine::kDeg2Rad);
    const Vec2 picCentre = pic.center();
    const Vec2 freeCentre = (freeMin + freeMax) * 0.5f - picCentre;
    const Vec2 freeSize = freeMax - freeMin;
    Vec3 eye = t->position();
    // Pan and dolly until the points' outline sits centred in the free area at its
    // largest; uneven depths make it a few rounds.
    for (int round = 0; round < 16; ++round) {
        Vec2 lo(1e30f), hi(-1e30f);
        float depth = 0;
        bool behind = false;
        for (const Vec3& p : scratch_) {
            const Vec3 q = p - eye;
            const float z = glm::dot(q, f);
            if (z <= cam->nearClip) {
                behind = true;
                break;
            }
            // Screen y grows downward, hence the minus on the up axis.
            const Vec2 s(glm::dot(q, r) / z * fpx, -glm::dot(q, u) / z * fpx);
            lo = glm::min(lo, s);
            hi = glm::max(hi, s);
            depth += z;
        }
        // A point at or behind the near plane can't be projected; stepping back uses up one of the
        // 16 rounds.
        if (behind) {
            eye -= f * 2.0f;  // too close: step back and look again
            continue;
        }
        depth /= float(scratch_.size());
        // The floor avoids dividing by zero when the outline has no width or height.
        const Vec2 size = glm::max(hi - lo, Vec2(1e-3f));
        const float grow =
            std::clamp(std::min(freeSize.x / size.x, freeSize.y / size.y), 0.5f, 2.0f);
        const Vec2 off = (lo + hi) * 0.5f - freeCentre;
        eye += r * (off.x * depth / fpx) - u * (off.y * depth / fpx);
        // Size goes as 1/depth: at mean depth 20, grow 2 moves 10 forward and doubles the outline,
        // while 0.5 moves 20 back. The clamp keeps one round within that.
        eye += f * (depth * (1 - 1 / grow));
        if (std::abs(grow - 1) < 1e-4f && std::abs(off.x) < 0.05f && std::abs(off.y) < 0.05f) break;
    }
    // Written even if the rounds run out before the outline settles.
    t->SetPosition(eye);
}
