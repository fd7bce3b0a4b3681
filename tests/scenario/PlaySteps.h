#pragma once
// Frame-by-frame helpers for scenario tests: step the real game one frame at
// a time, wait for a condition, and read what the null backends recorded.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "cars/Car.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "game/Level.h"
#include "parking/Passenger.h"
#include "parking/PassengerManager.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"

namespace play {

constexpr float kFrame = 1.0f / 60.0f;

inline engine::Engine& Eng(Scenario& s) {
    return s.game->engine();
}
inline double Now(Scenario& s) {
    return Eng(s).time().time;
}
inline void Step(Scenario& s) {
    Eng(s).Frame(Eng(s).config().frameDelta);
}

/// Steps frames until `done` holds; the game seconds that took, or -1 after `limit`.
inline double StepUntil(Scenario& s, const std::function<bool()>& done, double limit = 10) {
    const double start = Now(s);
    while (!done()) {
        if (Now(s) - start > limit) return -1;
        Step(s);
    }
    return Now(s) - start;
}

/// Runs until the queue has run in and cars take taps.
inline void Formed(Scenario& s) {
    PassengerManager* q = s.game->scene().queue;
    ASSERT_GE(StepUntil(s, [q] { return q->passsengerInPos; }), 0) << "the queue never ran in";
}

inline engine::NullAudioBackend& Audio(Scenario& s) {
    return dynamic_cast<engine::NullAudioBackend&>(Eng(s).audio());
}
inline int CountOneShots(Scenario& s, const std::string& clip) {
    int n = 0;
    for (const std::string& c : Audio(s).OneShots()) n += c == clip;
    return n;
}
/// Voice requests ("play", "stop", ...) made for `clip`.
inline int CountVoice(Scenario& s, const std::string& kind, const std::string& clip) {
    int n = 0;
    for (const auto& e : Audio(s).events) n += e.kind == kind && e.clip == clip;
    return n;
}

inline Car* CarAt(Scenario& s, int i) {
    return s.game->car(i);
}
inline Level* Lvl(Scenario& s) {
    return s.game->scene().level;
}
/// The index of `car` in the level's car list (its size when absent).
inline int IndexOf(Scenario& s, const Car* car) {
    const auto& cars = Lvl(s)->carsSpawn;
    return int(std::find(cars.begin(), cars.end(), car) - cars.begin());
}
inline SlotManager* Slots(Scenario& s) {
    return s.game->scene().slots;
}
inline PassengerManager* Queue(Scenario& s) {
    return s.game->scene().queue;
}

/// The index in the level's car list of the car parked in slot `i`, -1 for none.
inline int ParkedIn(Scenario& s, size_t i) {
    const Car* c = Slots(s)->slots.at(i)->carInSlot;
    const int k = c ? IndexOf(s, c) : -1;
    return k < int(Lvl(s)->carsSpawn.size()) ? k : -1;
}

inline void Tap(Scenario& s, int car) {
    s.Run("tap car " + std::to_string(car) + "\n");
}

/// Taps a car and runs until it is parked in a slot.
inline void Park(Scenario& s, int car) {
    Tap(s, car);
    Car* c = CarAt(s, car);
    ASSERT_GE(StepUntil(s, [c] { return c->slot && c->slot->carInSlot == c; }), 0)
        << "car " << car << " never parked";
}

inline std::vector<int> QueueColors(Scenario& s) {
    std::vector<int> v;
    for (const Passenger* p : Queue(s)->passengers) v.push_back(int(p->passengerColorType));
    return v;
}

}  // namespace play
