#pragma once
// One vehicle of the puzzle: stands on the board, is tapped, drives (or is
// flown) to a parking slot, takes passengers of its colour and leaves.
// Cars come from the object pool; Init resets every per-level field.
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
    // Authored on the size template.
    int passengerAmount = 0;
    int currentPassenger = 0;
    std::vector<engine::MeshRenderer*> carRenders;
    std::vector<engine::MeshRenderer*> fakeHumanRenders;
    std::vector<engine::SceneObject*> fakePasengers;
    ColorType carColorType = ColorType::None;
    CarType carType = CarType::None;
    engine::SceneObject* chair = nullptr;
    bool hasSlot = false;
    engine::Transform* passengerGetIn = nullptr;
    engine::Transform* raycastRight = nullptr;
    engine::Transform* raycastLeft = nullptr;
    engine::Transform* pointLeft = nullptr;
    engine::Transform* pointRight = nullptr;
    engine::LayerMask carLayer = engine::Layers::Mask(engine::Layers::Car);
    engine::LayerMask roadLayer = engine::Layers::Mask(engine::Layers::Road);
    float raycastLenght = 5;
    engine::SceneObject* navigation = nullptr;
    float stuckSpeed = 0.3f;
    float moveToSlotSpeed = 0.3f;
    float maxTimeToMove = 0.4f;
    float minTimeToMove = 0.1f;
    engine::Transform* model = nullptr;
    /// Under `model`: only the struck-car wobble turns it.
    engine::Transform* shake = nullptr;
    engine::SceneObject* carHood = nullptr;
    bool _canMove = true;
    engine::Vec3 _oldPosition{0};
    Car* _otherCar = nullptr;
    Road* _road = nullptr;
    int _currentChiar = 0;
    Slot* slot = nullptr;
    CarBox* carBox = nullptr;
    ConveyorBeltController* conveyorBeltController = nullptr;
    int carCoin = 0;
    std::string coinPrefab = "Coin";
    engine::ParticleEffect* smokeMove = nullptr;
    engine::Curve curve = engine::Curve::EaseInOut();
    engine::AudioSource* audioSource = nullptr;
    engine::Animator* anim = nullptr;
    std::string _currentAnim = " ";
    std::vector<std::string> happyEmoji;
    engine::SceneObject* _emoji = nullptr;
    engine::RoutineHandle _showEmoji{};
    std::vector<Car*> carsBehind;
    engine::SceneObject* confeti = nullptr;
    engine::SceneObject* questionMark = nullptr;
    engine::SceneObject* _coin = nullptr;
    float rotationTime = 0.05f;

    void Start() override;

    // Set-up.
    void Init(int colorIndex, bool isSecretCar);
    void InitAttribute();
    void InitSecretCar();
    void OpenSceret();
    void GetStartPosition(engine::Vec3 pos) { _oldPosition = pos; }
    void SetMaterial();
    void SetRandomMaterial(const engine::Material& material);
    void ActivePassenger(int index);
    ColorType GetColorType() const { return carColorType; }
    CarType GetCarType() const { return carType; }
    bool CanMove() const { return _canMove; }
    /// Seats not yet claimed by any passenger.
    int EmptyChair() const { return passengerAmount - currentPassenger; }
    void ResetMovement();
    void AddCarBehind(Car* car) { carsBehind.push_back(car); }
    void ChangeAnim(const std::string& animName);

    // Taps and the way forward.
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

    // Driving to a slot.
    engine::Routine MoveToSlot();
    void VipSlotSetting();
    void VipSlotCallback();
    void GetInSlot();
    engine::Routine CarBoxSpawn();
    void SlotMessages();

    // Boarding and departure.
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
