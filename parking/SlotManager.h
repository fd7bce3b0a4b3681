#pragma once
// Owns the slots in play, in priority order (VIP first, always-open slots in
// authored order, unlocked ads slots by rank); hands out slots and answers
// the queue's questions.
#include <vector>

#include "engine/core/Component.h"
#include "game/Enums.h"

class Slot;
class Plane;
class Passenger;
class Car;

class SlotManager : public engine::Component {
  public:
    static SlotManager* Instance;

    std::vector<Slot*> slots;
    int emptySlot = 0;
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
    /// The transform of the first free slot in priority order, claimed for the car; null when all
    /// are held.
    engine::Transform* GetSlot(Car* car);
    void AddCarToSlot() { --emptySlot; }
    void RemoveCarFromSlot() { ++emptySlot; }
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
};
