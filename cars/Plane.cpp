/*
 * Flies one rescue as a chain of awaited tweens: approach, carry, set down, fly out, hide. Each
 * await tells whether its leg finished, and a leg that was cut short ends the flight there, so no
 * later step runs. The turn to the slot heading runs as a second sequence beside the carry.
 */
#include "cars/Plane.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "game/GameManager.h"

using engine::Ease;

void Plane::OnEnable() {
    _startPosition = transform()->position();
}

void Plane::RescueCar(engine::Transform* car, engine::Callback callback) {
    gameObject()->SetActive(true);  // records _startPosition
    StartSequence(Rescue(car, std::move(callback)));
}

engine::Routine Plane::Rescue(engine::Transform* car, engine::Callback callback) {
    engine::Transform* self = transform();
    self->LookAt(car->position());
    if (GameManager::Instance && GameManager::Instance->canPlayMusic && audioSource)
        audioSource->Play();
    // Approach.
    bool reached =
        co_await engine::Tweens::Move(self, car->position(), moveTime).SetEase(Ease::OutSine);
    if (!reached) co_return;
    // Pick the car up and carry it to the VIP slot, turning on the way.
    car->SetParent(self, true);
    StartSequence(TurnToSlot(car, engine::Euler(0, -25, 0)));
    // Without a slot the target is the plane's own position, so the car is set down where it was
    // picked up.
    engine::Vec3 to = vipSlot ? vipSlot->position() : self->position();
    bool carried = co_await engine::Tweens::Move(self, to, moveTime).SetEase(Ease::InQuad);
    if (!carried) co_return;
    // Set it down.
    car->SetParent(nullptr, true);
    if (callback) callback();
    // Fly out and wait hidden at the start.
    engine::Vec3 out = self->position() + self->forward() * 20.0f;
    bool away = co_await engine::Tweens::Move(self, out, moveOutTime).SetEase(Ease::InQuad);
    if (!away) co_return;
    // Activation records the start position anew, so the plane must be back here before it is
    // hidden.
    self->SetPosition(_startPosition);
    gameObject()->SetActive(false);
}

engine::Routine Plane::TurnToSlot(engine::Transform* car, engine::Quat slotHeading) {
    bool turned = co_await engine::Tweens::Rotate(transform(), slotHeading, rotationTime)
                      .SetEase(Ease::Linear);
    // With the default times both turns take 0.2 s together, well inside the 1 s carry.
    if (turned) engine::Tweens::Rotate(car, slotHeading, rotationTime).SetEase(Ease::Linear);
}
