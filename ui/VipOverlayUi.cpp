/*
 * The two functions share nothing but the canvas and the names "blurTop" and "blurBot": the first
 * creates the pieces, the second finds them by name, so it must run later and the names must match
 * in both. VipOverlay sits on the dim itself and gets its line at build time, its level only on
 * connecting.
 */
#include "ui/VipOverlayUi.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "ui/VipOverlay.h"
#include "ui/kit/UiKit.h"

namespace {
const engine::Vec3 kDim{0.08f, 0.1f, 0.18f};
constexpr float kAlpha = 0.6f;
// The line stands over the road along the board's far edge, below the slots.
constexpr float kLineY = 665;
const engine::Vec3 kLineAt{0, 0, 7.0f};
}  // namespace

void BuildVipOverlay(engine::Transform* canvas) {
    engine::Image* dim =
        uikit::Image("blurTop", canvas, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, kDim, 0, kAlpha);
    uikit::Cover(dim);           // the whole screen, bands and all
    dim->raycastTarget = false;  // taps go through to the cars
    dim->dim = true;
    auto* overlay = dim->gameObject()->AddComponent<VipOverlay>();
    engine::Text* line = uikit::Text("blurBot", canvas, {0.5f, 0}, {0, kLineY}, {1000, 90},
                                     "Tap a car to fly it to the VIP slot", 54, {1, 1, 1});
    line->raycastTarget = false;
    overlay->line = line->rectTransform();
    overlay->lineAt = kLineAt;
    // Both pieces start hidden, so the dim shows only once something activates it.
    dim->gameObject()->SetActive(false);
    line->gameObject()->SetActive(false);
}

void ConnectVipOverlay(engine::Transform* canvas, GameManager* game, Level* level) {
    engine::Transform* dim = canvas->Find("blurTop");
    engine::Transform* line = canvas->Find("blurBot");
    // A piece that isn't found leaves a null here, replacing whatever the controller held.
    game->blurTop = dim ? dim->gameObject() : nullptr;
    game->blurBot = line ? line->gameObject() : nullptr;
    if (dim)
        if (auto* overlay = dim->gameObject()->GetComponent<VipOverlay>()) overlay->level = level;
}
