#pragma once
// The level's passengers: the colours still to come, the queue standing in
// its 13 places, and those on their way to a car; and the rules at the head
// of the queue: board, wait, win or lose, and the Sort booster.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MeshRenderer.h"
#include "game/Enums.h"

class Passenger;
class Level;

class PassengerManager : public engine::Component {
  public:
    /// Set in Awake, cleared in OnDestroy; null in tests that build no queue.
    static PassengerManager* Instance;
    static constexpr int kPlaces = 13;

    // ---- Set by the scene builder from the layout, never written in play. ----
    std::string passengerPrefab = "Passenger";          // pool template
    engine::Transform* passengerParent = nullptr;       // parent of every spawned passenger
    engine::TextLabel* passengerLeftText = nullptr;     // shows _currentPassengerAmount
    std::vector<engine::Transform*> passengerPosition;  // the places; [0] is the head's
    int horizontalIndex = 8;                  // the corner place: the first leg runs up to it
    engine::Transform* firstPoint = nullptr;  // where a boarding passenger steps out to
    engine::Transform* spawnPos = nullptr;    // where the run-in starts
    engine::Transform* spawnNextPassenger = nullptr;  // where a refill appears

    // ---- Tuning, in seconds and world units per second. ----
    float passengerMoveTime = 0.25f;  // a move up by one place
    float delaySpawn = 0.12f;         // between two passengers starting the run-in
    float passengerSpeed = 5;         // the run-in
    float timeToShowMad = 3;          // the wait before and after a round of angry emoji

    // ---- One level: SpawnFirstTurn fills them, Replay empties them. ----
    /// Standing in the places, head first; a boarding passenger leaves it at once.
    std::vector<Passenger*> passengers;
    /// Colours not yet spawned, next first; a refill spawns the front one.
    std::vector<ColorType> passengerColors;
    /// Walking to a car; each removes itself on boarding (RemovePassengerQueue).
    std::vector<Passenger*> passengersOutQueue;
    /// Passengers not yet sent to a car (the counter); lowered by each boarding.
    int _currentPassengerAmount = 0;
    /// True while the head waits for a car; false from a boarding until the advance
    /// tests the queue again. A car that parks tests the queue only while it is true.
    bool isFirstPassengerMoving = true;
    /// True once the run-in has ended; cars take no tap before.
    bool passsengerInPos = false;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    // The queue.
    /// Builds the level's queue from its colour list and starts the run-in. After Replay.
    void SpawnFirstTurn(const std::vector<int>& passengerInt);
    /// Spawns the next colour at `pos` at the back of the queue; nothing when none is left.
    void SpawnPassenger(engine::Transform* pos);
    /// Moves every standing passenger to its place (passengerMoveTime).
    void ResetAllPassengerPosition();
    /// Despawns the queue and the walkers and stops every queue routine: before a rebuild.
    void Replay();

    // The rules.
    /// Tests the head: boards it on a parked car of its colour, else waits (a slot without a
    /// parked car)
    /// or, when every slot holds a parked car, loses. An empty queue wins, once. Safe at any time
    /// after SpawnFirstTurn, also while a boarding is under way: it then sees the new head.
    void FirstPassengerCheck();
    /// A walker has boarded; unknown passengers are ignored.
    void RemovePassengerQueue(Passenger* passenger);
    /// The Sort booster: reorders the colours (standing and to come) to feed the parked cars and
    /// the last `sortCarBonus` cars of `level` that can leave, then tests the head. `level` may
    /// be null.
    void Sort(Level* level);
    /// After an accepted continue has opened its slot: test the queue again so
    /// it never stays stuck. Nothing while an advance is pending (it tests by itself).
    void ResumeAfterContinue();

    /// True from the moment the win sequence starts until Replay.
    bool won() const { return won_; }

    /// The Sort booster's selection: for each demanded colour in turn, the
    /// first match at or after the next free front position is swapped there.
    /// With `from`, from[i] is the position in `q` that the colour ending at i came from.
    static std::vector<ColorType> SortQueue(std::vector<ColorType> q,
                                            const std::vector<ColorType>& demand,
                                            std::vector<size_t>* from = nullptr);

  private:
    engine::Routine FirstMove();
    void MovePassengerStartHorizontal(int index);
    engine::Routine RunInHorizontal(int index);
    void MovePassengerStartVertical(int index, float yaw);
    /// Passenger `index` has reached its place (-1: the queue is empty).
    void OnRunInArrived(int index);
    engine::Routine PassengerOncar();
    engine::Routine ShowMad();
    engine::Routine ShowRevial();
    engine::Routine OnWin();
    void ShowCount();

    int runInCount_ = 0;
    bool won_ = false;
    int oncarPending_ = 0;  // queue advances not yet finished
};
