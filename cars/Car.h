#pragma once
// One vehicle of the puzzle: stands on the board, is tapped, drives (or is
// flown) to a parking slot, takes passengers of its colour and leaves.
// Cars come from the object pool; Init resets every per-level field. Every
// operation runs on the main thread, on a car that is active on the board.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Layers.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/ParticleEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Enums.h"

class Road;
class Slot;
class CarBox;
class ConveyorBeltController;
class Passenger;

class Car : public engine::Component {
  public:
    // ---- Authored on the size template, never written in play. ----
    // Distances in world units, speeds in world units per second, times in seconds.
    int passengerAmount = 0;                              // seats
    std::vector<engine::MeshRenderer*> carRenders;        // the body: its colour's material
    std::vector<engine::MeshRenderer*> fakeHumanRenders;  // the seated figures: the colour too
    std::vector<engine::SceneObject*> fakePasengers;      // seat figures, shown one per arrival
    engine::SceneObject* chair = nullptr;                 // the seats, shown once parked
    engine::SceneObject* carHood = nullptr;               // the roof, hidden once parked
    engine::SceneObject* navigation = nullptr;            // the arrow: shown while tappable
    engine::SceneObject* confeti = nullptr;               // played when a mystery car is revealed
    engine::SceneObject* questionMark = nullptr;          // shown while a mystery car is hidden
    engine::Transform* passengerGetIn = nullptr;          // the door passengers walk to
    engine::Transform* raycastRight = nullptr;            // the forward rays' origins
    engine::Transform* raycastLeft = nullptr;
    engine::Transform* pointRight = nullptr;  // where a stall measures its lurch from
    engine::Transform* pointLeft = nullptr;
    engine::Transform* model = nullptr;  // the body; stalls, bounces and garage grows move it
    /// Under `model`: only the struck-car wobble turns it.
    engine::Transform* shake = nullptr;
    engine::LayerMask carLayer = engine::Layers::Mask(engine::Layers::Car);
    engine::LayerMask roadLayer = engine::Layers::Mask(engine::Layers::Road);
    float raycastLenght = 5;       // how far the forward rays look
    float stuckSpeed = 0.3f;       // a stall's lurch speed
    float moveToSlotSpeed = 0.3f;  // the drive's speed (the leave: twice as fast)
    float maxTimeToMove = 0.4f;    // a stall's lurch lasts between these two
    float minTimeToMove = 0.1f;
    float rotationTime = 0.05f;           // turn into the slot and about before leaving
    std::string coinPrefab = "Coin";      // pool template shown above the slot on leaving
    std::vector<std::string> happyEmoji;  // pool templates of the seated emoji
    engine::ParticleEffect* smokeMove = nullptr;
    engine::Curve curve = engine::Curve::EaseInOut();  // the drive's and the stall's easing
    engine::AudioSource* audioSource = nullptr;        // the motor
    engine::Animator* anim = nullptr;                  // the struck-car wobble
    /// Coins paid on leaving, from the coin table by size (Start); one run.
    int carCoin = 0;

    // ---- One life on the board: reset by Init (the level builder, a garage or a belt). ----
    ColorType carColorType = ColorType::None;  // Init; the Shuffle booster
    CarType carType = CarType::None;           // authored with the template
    /// Passengers assigned (rises when one starts walking here); AddPassenger.
    int currentPassenger = 0;
    /// Passengers seated (rises on each arrival); PassengerGetIn.
    int _currentChiar = 0;
    /// Tappable: false while it stalls, drives, is hidden (mystery) or shuffles.
    bool _canMove = true;
    /// Set by the claim (MoveToSlot, VipSlotSetting): from then on the car blocks
    /// nobody, takes no tap and ignores being struck.
    bool hasSlot = false;
    /// The slot it holds; written by SlotManager::GetSlot, cleared by Init.
    Slot* slot = nullptr;
    /// The garage whose exit it blocks, the belt it rides (set by those); Init clears.
    CarBox* carBox = nullptr;
    ConveyorBeltController* conveyorBeltController = nullptr;
    /// Mystery cars revealed when this car leaves (CheckCarFoward of the car behind).
    std::vector<Car*> carsBehind;
    engine::Vec3 _oldPosition{0};           // the body's rest, where a stall springs back to
    Car* _otherCar = nullptr;               // the obstacle a stall strikes (DistanceToMove)
    Road* _road = nullptr;                  // the road piece ahead (DistanceToMove on roadLayer)
    std::string _currentAnim = " ";         // last wobble trigger, so a repeat is not sent again
    engine::SceneObject* _emoji = nullptr;  // the emoji shown now, returned to the pool in 2 s
    engine::RoutineHandle _showEmoji{};     // the emoji loop, from parking until full
    engine::SceneObject* _coin = nullptr;   // the coin shown above the slot for 2.5 s

    void Start() override;

    // Set-up. Init after every spawn from the pool, before the first frame of
    // the car's life; a mystery car starts hidden and untappable.
    void Init(int colorIndex, bool isSecretCar);
    void InitAttribute();
    void InitSecretCar();
    void OpenSceret();
    void GetStartPosition(engine::Vec3 pos) { _oldPosition = pos; }
    void SetMaterial();
    void SetRandomMaterial(const engine::Material& material);
    void ActivePassenger(int index);
    ColorType GetColorType() const { return carColorType; }
    bool CanMove() const { return _canMove; }
    /// Seats not yet claimed by any passenger.
    int EmptyChair() const { return passengerAmount - currentPassenger; }
    /// Stops the car's routines, every road leg and its tweens: a level rebuild.
    void ResetMovement();
    void AddCarBehind(Car* car) { carsBehind.push_back(car); }
    void ChangeAnim(const std::string& animName);

    // Taps and the way forward. OnClick only from an accepted tap (OnPointerDown).
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnClick();
    bool CanGo();
    float DistanceToMove(engine::LayerMask layer);
    void GetPointComponent(engine::LayerMask layer, const engine::RaycastHit& hit);
    engine::Routine CheckCarFoward();
    engine::Routine StuckMove(float distance);
    void Shake(engine::Transform* otherCar);
    /// Moves `trans` `distance` along the car's forward direction over `time`
    /// with `curve`; the tween can be awaited.
    engine::TweenRef MoveFoward(engine::Transform* trans, float distance, float time,
                                engine::Callback callback = nullptr);

    // Driving to a slot. MoveToSlot is started by OnClick when the way is clear;
    // VipSlotSetting before a flight, VipSlotCallback by the plane on landing;
    // GetInSlot on every arrival.
    engine::Routine MoveToSlot();
    void VipSlotSetting();
    void VipSlotCallback();
    void GetInSlot();
    engine::Routine CarBoxSpawn();
    void SlotMessages();

    // Boarding and departure. AddPassenger by the slot manager on a parked car
    // (ignored when full or without a slot); PassengerGetIn by the passenger on
    // arrival; MoveOut by AddPassenger's timer, as a sequence of the car.
    void AddPassenger(Passenger* passenger, engine::Transform* firstPoint);
    void PassengerGetIn();
    void GoOut();
    engine::Routine MoveOut();
    engine::Routine RandomEmoji();
    void ShowEmoji(engine::Transform* passenger);
    engine::Routine DespawnEmoji();
    void RandomColor(ColorType color);
    engine::Routine Shuffle(ColorType color);

  private:
    void RevealCarsBehind();
    /// Casts one forward ray; false when it meets nothing on `layer`.
    bool CastForward(engine::Transform* origin, engine::LayerMask layer, engine::RaycastHit* hit);
    /// Steps 1-3 of the probe: picks the nearer of the two rays. False if neither met anything.
    bool ProbeForward(engine::LayerMask layer, engine::RaycastHit* hit, bool* right);
    /// Step 14's callback: the arrival, unless the car went back to the pool meanwhile.
    void StartOnRoadDone();
    /// From the road's end into the slot whose entry is `entry`.
    engine::Routine OnRoadDone(engine::Transform* entry);
    void HideEmoji();
    /// MoveOut's coin: spawned above the slot, returned 2.5 s later, paid now.
    void PayCoins();
    /// What every claim does once it has its slot: the garage looks again, taps
    /// stop, the body settles, and the car leaves the car layer.
    void LeaveBoard();
    /// Stops the body's tweens and puts it back in place, level, at full size.
    void StopBodyAnimation();
    /// Stops the struck-car wobble and levels the body.
    void StopWobble();
};
