#include "ui/VipOverlay.h"

#include "engine/ui/UISystem.h"

#include "engine/ui/RectTransform.h"

#include "engine/input/Camera.h"

#include "engine/core/Engine.h"

#include "cars/Car.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/Level.h"

void VipOverlay::Awake() {
    marked_.reserve(64);  // a board's cars: no allocation while the dim shows
}

bool VipOverlay::CanBeLifted(const Car& car) {
    if (!car.gameObject()->activeInHierarchy() || car.hasSlot || !car.CanMove()) return false;
    // The tutorial takes a car's collider away while it guides another.
    const auto* collider = car.gameObject()->GetComponent<engine::BoxCollider>();
    return !collider || collider->enabled();
}

void VipOverlay::OnEnable() {
    // Marked at once: the dim may show after this frame's updates (a video's reward).
    Update();
}

void VipOverlay::Update() {
    if (line)
        if (const engine::Camera* cam = engine::Camera::main()) {
            const engine::Vec3 s = cam->WorldToScreenPoint(lineAt);
            engine::UISystem& ui = engine::Engine::Current().ui();
            line->anchoredPosition.y = ui.ScreenToCanvas(engine::Vec2(s.x, s.y)).y;
        }
    ClearMarks();
    if (!level) return;
    for (Car* car : level->carsSpawn) {
        // A car back from the pool stands in the list twice: mark it once.
        if (!CanBeLifted(*car) || car->gameObject()->aboveDim()) continue;
        car->gameObject()->SetAboveDim(true);
        marked_.push_back(car);
    }
}

void VipOverlay::OnDisable() {
    ClearMarks();
}

void VipOverlay::ClearMarks() {
    for (Car* car : marked_) car->gameObject()->SetAboveDim(false);
    marked_.clear();
}
