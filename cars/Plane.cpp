#include "cars/Plane.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "game/GameManager.h"

using engine::Ease;

void Plane::OnEnable() {
    _startPosition = transform()->position();
}

void Plane::RescueCar(engine::Transform* car, engine::Callback callback) {
    car_ = car;
    callback_ = std::move(callback);
    gameObject()->SetActive(true);
    transform()->LookAt(car->position());
    if (GameManager::Instance && GameManager::Instance->canPlayMusic && audioSource)
        audioSource->Play();
    engine::Transform* self = transform();
    engine::Tweens::Move(self, car->position(), moveTime)
        .SetEase(Ease::OutSine)
        .OnComplete([this, self] {
            engine::Quat slotHeading = engine::Euler(0, -25, 0);
            car_->SetParent(self, true);
            engine::Transform* car = car_;
            float rt = rotationTime;
            engine::Tweens::Rotate(self, slotHeading, rotationTime)
                .SetEase(Ease::Linear)
                .OnComplete([car, slotHeading, rt] {
                    engine::Tweens::Rotate(car, slotHeading, rt).SetEase(Ease::Linear);
                });
            engine::Vec3 to = vipSlot ? vipSlot->position() : self->position();
            engine::Tweens::Move(self, to, moveTime).SetEase(Ease::InQuad).OnComplete([this, self] {
                car_->SetParent(nullptr, true);
                engine::Callback done = std::move(callback_);
                if (done) done();
                engine::Vec3 out = self->position() + self->forward() * 20.0f;
                engine::Tweens::Move(self, out, moveOutTime)
                    .SetEase(Ease::InQuad)
                    .OnComplete([this, self] {
                        self->SetPosition(_startPosition);
                        gameObject()->SetActive(false);
                    });
            });
        });
}
