#include "parking/SlotManager.h"

#include <algorithm>
#include <cmath>

#include "cars/Car.h"
#include "cars/Plane.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "parking/Passenger.h"
#include "parking/Slot.h"

SlotManager* SlotManager::Instance = nullptr;

void SlotManager::Start() {
    ResetSlots();
    if (slots.empty() || !slots.front()) return;
    // One drive length serves every slot: they are all laid out like the first.
    engine::Transform* first = slots.front()->transform();
    float parentZ = first->parent() ? first->parent()->position().z : 0.0f;
    distanceFromRoadToSlot = std::fabs(first->position().z - parentZ);
}

void SlotManager::ResetSlots() {
    for (Slot* s : slots) {
        if (!s) continue;
        s->isEmpty = true;
        s->carInSlot = nullptr;
        if (s->openByAds) s->Replay();
    }
    slots.erase(
        std::remove_if(slots.begin(), slots.end(), [](Slot* s) { return !s || s->openByAds; }),
        slots.end());
    if (_isOpenVip) CloseVipSlot();
    canMoveByVipSlot = false;
    // A flight of the old board must not land on the new one: its pooled car
    // may already stand there again.
    if (plane && plane->gameObject()->activeSelf()) {
        engine::Tweens::Kill(plane->transform());
        plane->transform()->SetPosition(plane->_startPosition);
        plane->gameObject()->SetActive(false);
    }
    Recount();
}

void SlotManager::Recount() {
    int n = 0;
    for (const Slot* s : slots) n += s->isEmpty ? 1 : 0;
    emptySlot = n;
}

engine::Transform* SlotManager::GetSlot(Car* car) {
    for (Slot* s : slots) {
        if (!s->isEmpty) continue;
        if (car) car->slot = s;
        s->isEmpty = false;
        Recount();
        return s->transform();
    }
    return nullptr;
}

void SlotManager::AddCar(Car* car) {
    // Only the holder parks: a slot is never parked without its claim.
    if (car && car->slot && !car->slot->isEmpty) car->slot->carInSlot = car;
}

void SlotManager::RemoveCar(Car* car) {
    if (car && car->slot && car->slot->carInSlot == car) car->slot->carInSlot = nullptr;
}

void SlotManager::RemoveCarFromSlot(Car* car) {
    if (!car || !car->slot) return;
    car->slot->isEmpty = true;
    Recount();
}

bool SlotManager::CheckSlot() const {
    for (const Slot* s : slots)
        if (!s->carInSlot) return true;
    return false;
}

bool SlotManager::CheckCarInQueue(Passenger* passenger, engine::Transform* firstPoint) {
    if (!passenger) return false;
    // Cars still driving in have no carInSlot yet and are no candidates.
    for (Slot* s : slots) {
        Car* car = s->carInSlot;
        if (!car || car->carColorType != passenger->GetPassengerColor()) continue;
        car->AddPassenger(passenger, firstPoint);
        return true;
    }
    return false;
}

std::vector<ColorType> SlotManager::GetEmptyChairsColor() const {
    std::vector<ColorType> colors;
    for (const Slot* s : slots) {
        const Car* car = s->carInSlot;
        if (!car) continue;
        for (int i = 0; i < car->EmptyChair(); ++i) colors.push_back(car->carColorType);
    }
    return colors;
}

void SlotManager::OpenVipSlot() {
    // The booster is sold once per level; a repeat must not list the slot twice.
    if (!_isOpenVip && vipSLot) {
        slots.insert(slots.begin(), vipSLot);
        ++freeAndVipSlot;
        _isOpenVip = true;
        Recount();
    }
    canMoveByVipSlot = true;
}

void SlotManager::CloseVipSlot() {
    auto it = std::find(slots.begin(), slots.end(), vipSLot);
    if (it != slots.end()) slots.erase(it);
    canMoveByVipSlot = false;
    _isOpenVip = false;
    --freeAndVipSlot;
    Recount();
}

void SlotManager::AddRewardSlot(int slotIndex, Slot* slot) {
    if (!slot) return;
    // Behind the VIP and always-open slots, ordered by rank whatever the unlock order.
    int p = slotIndex + freeAndVipSlot;
    if (p > static_cast<int>(slots.size()))
        slots.push_back(slot);
    else
        slots.insert(slots.begin() + std::max(0, p - 1), slot);
    Recount();
}

Slot* SlotManager::FirstAdsSlot() const {
    for (Slot* s : adsSlots)
        if (s && !s->hasOpen) return s;
    return nullptr;
}

void SlotManager::VipSlotPlane(engine::Transform* car, engine::Callback callback) {
    if (plane) {
        plane->RescueCar(car, std::move(callback));
        return;
    }
    // Without a plane the car would never park: set it down at once.
    if (callback) callback();
}

void SlotManager::PulseSlots() {
    for (Slot* slot : slots) {
        engine::Transform* pad = slot->slotModel;
        if (!pad) continue;
        engine::Tweens::Kill(pad, /*complete=*/true);  // a pulse still running ends at rest size
        const engine::Vec3 rest = pad->localScale();
        engine::Tweens::Value(
            0, 1, 0.4f,
            [pad, rest](float t) {
                pad->SetLocalScale(rest * (1 + 0.14f * std::sin(t * 3.14159265f)));
            },
            pad, pad->gameObject())
            .SetEase(engine::Ease::Linear);
    }
}
