#pragma once
// One parking place. Its object's position is the road-side entry; its
// rotation is the heading of a parked car.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

class Car;

class Slot : public engine::Component {
  public:
    bool isEmpty = true;
    Car* carInSlot = nullptr;
    bool openByAds = false;
    engine::Transform* slotModel = nullptr;
    engine::SceneObject* adsSprite = nullptr;
    int slotIndex = 0;
    bool hasOpen = false;

    bool HandlesPointer() const override { return true; }
    void OnPointerClick(const engine::PointerEvent& e) override;
    void OpenParking();
    void Replay();
    void AddCar(Car* car) { carInSlot = car; }
    void RemoveCar() { carInSlot = nullptr; }
};
