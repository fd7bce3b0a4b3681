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
    /// Set in Awake, cleared in OnDestroy; null in tests that build no slots.
    static SlotManager* Instance;

    // ---- Set by the scene builder, never written in play. ----
    Slot* vipSLot = nullptr;
    Plane* plane = nullptr;       // the VIP flight; without one a lifted car lands at once
    std::vector<Slot*> adsSlots;  // the slots a continue or a video unlocks, layout order
    /// World units from a slot's entry into its parking place (measured in Start).
    float distanceFromRoadToSlot = 0;

    // ---- One level: ResetSlots brings them back to the always-open slots. ----
    /// The slots in play, in priority order; the VIP and opened ads slots join and leave it.
    std::vector<Slot*> slots;
    /// Slots in `slots` that no car holds: counted from the slots after every change.
    engine::ReadOnly<int, SlotManager> emptySlot{0};
    /// How many slots stand ahead of the ads slots (the always-open ones, plus the VIP slot
    /// while it is open).
    int freeAndVipSlot = 4;
    bool _isOpenVip = false;  // the VIP slot is in `slots` (OpenVipSlot until the reset)
    /// The VIP booster is armed: the next tapped car is lifted. Cleared by that tap and
    /// by ResetSlots.
    bool canMoveByVipSlot = false;

    void Awake() override { Instance = this; }
    /// Resets the slots and measures distanceFromRoadToSlot from the first slot.
    void Start() override;
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    /// Every slot free, ads slots locked and out of the list, the VIP slot closed, a flight
    /// in the air ended. Before a level is rebuilt.
    void ResetSlots();
    /// A loss points at its cause: every slot in play swells and settles once
    /// (0.4 s of game time). The parked cars stay as they are.
    void PulseSlots();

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

    /// A free slot is left (at least one, exactly one).
    bool HasSlot() const { return emptySlot > 0; }
    bool HasOneSlot() const { return emptySlot == 1; }
    /// Some slot lists no car: free, claimed by a car still on its way, or its car full.
    bool CheckSlot() const;
    /// Sends `passenger` to the first parked car of its colour in priority order; false when
    /// there is none.
    bool CheckCarInQueue(Passenger* passenger, engine::Transform* firstPoint);
    /// One entry per seat not yet claimed in the parked cars.
    std::vector<ColorType> GetEmptyChairsColor() const;
    /// The VIP booster: the VIP slot joins the list first (once per level) and the booster
    /// is armed.
    void OpenVipSlot();
    void CloseVipSlot();
    /// An opened ads slot joins the list behind the VIP and always-open slots, by its rank
    /// `slotIndex` (from 1), whatever the order they open in.
    void AddRewardSlot(int slotIndex, Slot* slot);
    /// The first ads slot still locked; null when all are open.
    Slot* FirstAdsSlot() const;
    /// Flies `car` to the VIP slot and calls `callback` once it is set down (at once
    /// without a plane). After the claim (Car::VipSlotSetting).
    void VipSlotPlane(engine::Transform* car, engine::Callback callback);

  private:
    void Recount();
};
