#include "cars/CarBox.h"

#include <algorithm>
#include <string>

#include "cars/Car.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/CarMaterialData.h"
#include "game/GameManager.h"

using engine::Vec3;

void CarBox::Init(const std::vector<CarInGarage>& cars) {
    transform()->SetLocalScale(Vec3(1));
    carInBox = cars;
    handedOver_.clear();
    looking_ = false;
    CountCar();
    StartRoutine(FirstCheck());
}

engine::Routine CarBox::FirstCheck() {
    co_await engine::Wait(0.25f);
    StartCheck();
}

void CarBox::CountCar() {
    carRemain = int(carInBox.size());
    if (carCountText) carCountText->text = std::to_string(carRemain);
    if (notiRender && !carInBox.empty() && CarMaterialData::Instance)
        notiRender->SetMaterial(
            1, CarMaterialData::Instance->GetMaterial(ColorType(carInBox.front().carColor)));
}

void CarBox::StartCheck() {
    // Two garages sharing a car could hand the look back and forth.
    if (looking_) return;
    looking_ = true;
    // Garages whose messenger this one took over look again with it.
    std::vector<CarBox*> waiting;
    waiting.swap(handedOver_);
    Look();
    for (CarBox* other : waiting) other->StartCheck();
    looking_ = false;
}

void CarBox::Look() {
    for (engine::Transform* origin : {checkLeft, checkRight}) {
        if (!origin) continue;
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(origin->position(), origin->forward(), 4.5f, carLayer, &hit)) {
            if (Car* car = hit.object ? hit.object->GetComponent<Car>() : nullptr) {
                // This car is now the messenger: it asks again when it leaves.
                // A car holds one garage, so a garage it already served would
                // never be asked again: take that garage's turn along.
                CarBox* before = car->carBox;
                if (before && before != this &&
                    std::find(handedOver_.begin(), handedOver_.end(), before) == handedOver_.end())
                    handedOver_.push_back(before);
                car->carBox = this;
                return;
            }
        }
    }
    SpawnNextCar();
}

float CarBox::MouthDistance(int carSize) {
    switch (carSize) {
        case 0:
            return 1.4f;
        case 1:
            return 1.5f;
        case 2:
            return 1.6f;
        default:
            return 0;
    }
}

void CarBox::SpawnNextCar() {
    if (carInBox.empty() || !GameManager::Instance) return;
    CarInGarage q = carInBox.front();
    float a = MouthDistance(q.carSize);
    Vec3 from = spawnPos->position();
    Vec3 out = spawnPos->forward();
    engine::SceneObject* o = engine::Pool::Spawn(GameManager::Instance->GetSizePrefab(q.carSize),
                                                 from, transform()->rotation(), nullptr);
    Car* car = o ? o->GetComponent<Car>() : nullptr;
    if (!car) return;
    engine::Transform* model = car->model;
    // Not the body's present scale: a pooled body whose grow was cut short is
    // still small. Full size is what StopBodyAnimation restores.
    const Vec3 fullScale(1);
    Vec3 rest = from + (a + 1.5f) * out;
    car->GetStartPosition(rest);
    car->transform()->SetPosition(rest);
    model->SetLocalScale(Vec3(0));
    model->SetPosition(from + a * out);
    engine::Tweens::Scale(model, fullScale, 0.2f).SetEase(engine::Ease::Linear);
    engine::Tweens::LocalMove(model, Vec3(0), 0.5f).SetEase(engine::Ease::Linear);
    car->Init(q.carColor, false);
    car->carBox = this;
    carInBox.erase(carInBox.begin());
    GameManager::Instance->LevelAddCar(car);
    if (!carInBox.empty()) {
        CountCar();
        return;
    }
    engine::SceneObject* self = gameObject();
    engine::Tweens::Scale(transform(), Vec3(0), 0.15f)
        .SetEase(engine::Ease::Linear)
        .Delay(0.15f)
        .OnComplete([self] { engine::Pool::Despawn(self); });
}
