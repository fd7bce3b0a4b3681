#include "game/VipOverlayUi.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/UiKit.h"

namespace {
const engine::Vec3 kDim{0.08f, 0.1f, 0.18f};
constexpr float kAlpha = 0.55f;
// Where the board meets the screen with the shipped camera, in canvas pixels:
// its far edge, its near edge and its sides.
constexpr float kBoardTop = 755, kBoardBottom = 1550, kBoardLeft = 130, kBoardRight = 950;

engine::Image* Dim(const char* name, engine::Transform* parent, engine::Vec2 anchor,
                   engine::Vec2 pos, engine::Vec2 size) {
    engine::Image* img = uikit::Image(name, parent, anchor, pos, size, kDim, 0, kAlpha);
    img->raycastTarget = false;  // taps go through to the cars
    return img;
}
}  // namespace

void BuildVipOverlay(engine::Transform* canvas, GameManager* game) {
    engine::Image* top =
        Dim("blurTop", canvas, {0.5f, 0}, {0, kBoardTop * 0.5f}, {1080, kBoardTop});
    engine::Transform* t = &top->gameObject()->transform();
    // The sides hang below the top piece, so one switch shows them all.
    const float sideHeight = kBoardBottom - kBoardTop;
    Dim("blurLeft", t, {0, 1}, {kBoardLeft * 0.5f, sideHeight * 0.5f}, {kBoardLeft, sideHeight});
    Dim("blurRight", t, {1, 1}, {-(1080 - kBoardRight) * 0.5f, sideHeight * 0.5f},
        {1080 - kBoardRight, sideHeight});
    engine::Text* hint = uikit::Text("hint", t, {0.5f, 1}, {0, -90}, {1000, 90},
                                     "Tap a car to fly it to the VIP slot", 54, {1, 1, 1});
    hint->raycastTarget = false;
    engine::Image* bottom = Dim("blurBot", canvas, {0.5f, 1}, {0, -(1920 - kBoardBottom) * 0.5f},
                                {1080, 1920 - kBoardBottom});
    top->gameObject()->SetActive(false);
    bottom->gameObject()->SetActive(false);
    game->blurTop = top->gameObject();
    game->blurBot = bottom->gameObject();
}
