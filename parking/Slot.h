#pragma once
// One parking place. Its object's position is the road-side entry; its
// rotation is the heading of a parked car.
#include "engine/core/Component.h"
#include "engine/core/ReadOnly.h"
#include "engine/core/SceneObject.h"

class Car;
class SlotManager;

class Slot : public engine::Component {
  public:
    // Occupancy, one level: written only by the SlotManager (claim, park,
    // release); everyone else reads. Held from the claim until the car starts
    // to drive away; carInSlot from the arrival until the car is full.
    engine::ReadOnly<bool, SlotManager> isEmpty{true};
    engine::ReadOnly<Car*, SlotManager> carInSlot{nullptr};

    // Authored on the scene.
    bool openByAds = false;
    engine::Transform* slotModel = nullptr;  // the coin of a leaving car shows above it
    engine::SceneObject* adsSprite = nullptr;
    int slotIndex = 0;  // an ads slot's rank, from 1

    /// This ads slot is unlocked in the current level (OpenParking; Replay clears it).
    bool hasOpen = false;

    bool HandlesPointer() const override { return true; }
    void OnPointerClick(const engine::PointerEvent& e) override;
    /// Unlocks an ads slot: the badge goes and the slot joins the list.
    void OpenParking();
    /// Relocks an ads slot (badge shown, hasOpen false). Called by ResetSlots.
    void Replay();
};
