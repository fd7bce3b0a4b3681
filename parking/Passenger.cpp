#include "parking/Passenger.h"

#include "cars/Car.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/TweenSystem.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "game/CarMaterialData.h"
#include "game/PrefKeys.h"
#include "parking/PassengerManager.h"
#include "ui/sound/AudioAssistan.h"

namespace {
constexpr float kStepToFirstPoint = 0.15f;
constexpr float kTurnToQueueExit = 0.1f;
// The car waits this much longer than the walk before it counts on the arrival.
constexpr float kBoardingMargin = 0.35f;
constexpr float kEmojiTime = 2.0f;
}  // namespace

void Passenger::Init(ColorType colorType) {
    walking_ = false;
    DisableEmoji();
    ChangeAnim("idle");
    passengerColorType = colorType;
    SetMaterial();
}

void Passenger::SetMaterial() {
    if (!CarMaterialData::Instance) return;
    const engine::Material& m = CarMaterialData::Instance->GetMaterial(passengerColorType);
    for (engine::MeshRenderer* r : renders)
        if (r) r->SetMaterial(m);
}

void Passenger::Move(engine::Transform* target, float time) {
    if (!target) return;
    // Cars take taps before the head has run in: a run-in still under way
    // would pull against the move up.
    engine::Tweens::Kill(transform());
    ChangeAnim("run");
    transform()->SetRotation(target->rotation());
    engine::Tweens::Move(transform(), target->position(), time)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { ChangeAnim("idle"); });
}

void Passenger::MoveToCar(Car* car, engine::Transform* target, engine::Transform* firstPoint) {
    if (!target || !firstPoint) return;
    DisableEmoji();
    const float walk = engine::Distance(firstPoint->position(), target->position()) / moveSpeed;
    moveToCarTime = walk + kBoardingMargin;
    walking_ = true;
    StartSequence(WalkToCar(car, target, firstPoint, walk));
}

engine::Routine Passenger::WalkToCar(Car* car, engine::Transform* target,
                                     engine::Transform* firstPoint, float walk) {
    // A move up the queue still running would pull the passenger back.
    engine::Tweens::Kill(transform());
    ChangeAnim("run");
    // Out of the queue: a step to the first point, turning to face away.
    engine::Tweens::Rotate(transform(), engine::Euler(0, 180, 0), kTurnToQueueExit)
        .SetEase(engine::Ease::Linear);
    bool stepped =
        co_await engine::Tweens::Move(transform(), firstPoint->position(), kStepToFirstPoint)
            .SetEase(engine::Ease::Linear);
    if (!stepped) co_return;
    // Up to the door, upright whatever its height.
    engine::Vec3 door = target->position();
    transform()->LookAt(engine::Vec3(door.x, transform()->position().y, door.z));
    bool arrived =
        co_await engine::Tweens::Move(transform(), door, walk).SetEase(engine::Ease::Linear);
    if (!arrived) co_return;
    // In: the passenger is gone and the car shows a seated figure.
    walking_ = false;
    if (AudioAssistan::Instance)
        AudioAssistan::Instance->Shot(AudioAssistan::Instance->humanGetIn, 1);
    engine::Pool::Despawn(gameObject());
    if (PassengerManager::Instance) PassengerManager::Instance->RemovePassengerQueue(this);
    if (car) car->PassengerGetIn();
    if (engine::Prefs::GetInt(PrefKeys::haptic) == 1) engine::Haptics::Heavy();
}

void Passenger::ChangeAnim(const char* animName) {
    if (animator) animator->SetTrigger(animName);
}

void Passenger::ShowEmoji() {
    if (angryEmoji.empty()) return;
    engine::SceneObject* emoji = angryEmoji[size_t(engine::Rand::Range(0, int(angryEmoji.size())))];
    if (emoji) emoji->SetActive(true);
    Invoke(kEmojiTime, [this] { DisableEmoji(); });
}

void Passenger::DisableEmoji() {
    for (engine::SceneObject* e : angryEmoji)
        if (e && e->activeSelf()) e->SetActive(false);
}
