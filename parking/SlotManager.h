#pragma once
// Owns the slots in play, in priority order (VIP first, always-open slots in
// authored order, unlocked ads slots by rank); hands out slots and answers
// the queue's questions.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ReadOnly.h"
#include "game/Enums.h"

class Slot;
class Plane;
class Passenger;
class Car;

class SlotManager : public engine::Component {
  public:
    static SlotManager* Instance;

    std::vector<Slot*> slots;
    /// Slots in `slots` that no car holds: counted from the slots after every change.
    engine::ReadOnly<int, SlotManager> emptySlot{0};
    float distanceFromRoadToSlot = 0;
    int freeAndVipSlot = 4;
    Slot* vipSLot = nullptr;
    bool _isOpenVip = false;
    Plane* plane = nullptr;
    bool canMoveByVipSlot = false;
    std::vector<Slot*> adsSlots;

    void Awake() override { Instance = this; }
    void Start() override;
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    void ResetSlots();

    // A slot's life, and the only writes of its state: claim, park, car full,
    // release. Each takes the car that holds the slot (its `slot`).
    /// Claim: the first free slot in priority order becomes the car's `slot`;
    /// returns its transform (the road-side entry), null when every slot is held.
    engine::Transform* GetSlot(Car* car);
    /// Park: the car has arrived in the slot it claimed and can take passengers.
    void AddCar(Car* car);
    /// The car is full: its slot no longer lists it (no passenger is matched to
    /// it) but stays held.
    void RemoveCar(Car* car);
    /// Release: the car starts to drive away; its slot is free for another car.
    void RemoveCarFromSlot(Car* car);

    bool HasSlot() const { return emptySlot > 0; }
    bool HasOneSlot() const { return emptySlot == 1; }
    bool CheckSlot() const;
    bool CheckCarInQueue(Passenger* passenger, engine::Transform* firstPoint);
    std::vector<ColorType> GetEmptyChairsColor() const;
    void OpenVipSlot();
    void CloseVipSlot();
    void AddRewardSlot(int slotIndex, Slot* slot);
    Slot* FirstAdsSlot() const;
    void VipSlotPlane(engine::Transform* car, engine::Callback callback);

  private:
    void Recount();
};
