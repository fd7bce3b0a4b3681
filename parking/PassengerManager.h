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
    static PassengerManager* Instance;
    static constexpr int kPlaces = 13;

    std::string passengerPrefab = "Passenger";
    engine::Transform* passengerParent = nullptr;
    float passengerMoveTime = 0.25f;
    engine::TextLabel* passengerLeftText = nullptr;
    int _currentPassengerAmount = 0;
    int horizontalIndex = 8;
    bool isFirstPassengerMoving = true;
    engine::Transform* firstPoint = nullptr;
    std::vector<engine::Transform*> passengerPosition;
    std::vector<Passenger*> passengers;
    std::vector<ColorType> passengerColors;
    std::vector<Passenger*> passengersOutQueue;
    float timeToShowMad = 3;
    bool passsengerInPos = false;
    engine::Transform* spawnNextPassenger = nullptr;
    float delaySpawn = 0.12f;
    float passengerSpeed = 5;
    engine::Transform* spawnPos = nullptr;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    // The queue.
    void SpawnFirstTurn(const std::vector<int>& passengerInt);
    void SpawnPassenger(engine::Transform* pos);
    void ResetAllPassengerPosition();
    void Replay();

    // The rules.
    void FirstPassengerCheck();
    void RemovePassengerQueue(Passenger* passenger);
    void Sort(Level* level);
    /// After an accepted continue has opened its slot: test the queue again so
    /// it never stays stuck.
    void ResumeAfterContinue();

    /// True from the moment the win sequence starts.
    bool won() const { return won_; }

    /// The Sort booster's selection: for each demanded colour in turn, the
    /// first match at or after the next free front position is swapped there.
    static std::vector<ColorType> SortQueue(std::vector<ColorType> q,
                                            const std::vector<ColorType>& demand);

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
