/*
 * Takes a car from a tap on the board to a slot, fills it with passengers and sends it back to the
 * pool. A tap probes ahead with two rays and starts either a bump and return or the drive; the
 * drive claims a slot, leaves the board, follows the road manager's path and parks. Boarding then
 * counts passengers until the car is full, which starts the departure. _canMove gates taps, while
 * hasSlot marks a car that has left the board. Cars are reused, so Init has to clear what the
 * previous life left.
 */
#include "cars/Car.h"

#include <cmath>

#include "cars/CarBox.h"
#include "cars/ConveyorBeltController.h"
#include "cars/Road.h"
#include "cars/RoadManager.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/TweenSystem.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "game/CarMaterialData.h"
#include "game/GameManager.h"
#include "game/PrefKeys.h"
#include "parking/Passenger.h"
#include "parking/PassengerManager.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"
#include "ui/PlayScreen.h"
#include "ui/sound/AudioAssistan.h"
#include "ui/tutorial/TutManager.h"

using engine::Vec3;
constexpr engine::Ease Linear = engine::Ease::Linear;

namespace {
// Takes a pointer to member, so the clip is looked up after the instance is known to exist.
void Shot(const engine::AudioClip* AudioAssistan::*clip) {
    if (AudioAssistan* a = AudioAssistan::Instance) a->Shot(a->*clip, 1);
}
void SetShown(engine::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
// Each side covers a quarter turn centred on its direction: 350 and 10 give Top, 45 gives Right,
// 200 gives Down. The heading must lie between 0 and 360; -90 would count as Top.
RoadType RoadSideFromHeading(float heading) {
    if (heading >= 315 || heading < 45) return RoadType::Top;
    if (heading < 135) return RoadType::Right;
    if (heading < 225) return RoadType::Down;
    return RoadType::Left;
}
}  // namespace

void Car::Start() {
    if (!GameManager::Instance) return;
    const CoinSO& c = GameManager::Instance->coinConfig;
    switch (carType) {
        case CarType::Seat4:
            carCoin = c.seat4coin;
            break;
        case CarType::Seat6:
            carCoin = c.seat6coin;
            break;
        case CarType::Seat10:
            carCoin = c.seat10coin;
            break;
        default:
            carCoin = 0;
            break;
    }
}

// ---- set-up ----

void Car::Init(int colorIndex, bool isSecretCar) {
    HideEmoji();
    // A wobble cut short by the despawn must not tilt the next life.
    StopWobble();
    // Set before SetMaterial, which picks the car and passenger materials by this colour.
    carColorType = static_cast<ColorType>(colorIndex);
    SetMaterial();
    InitAttribute();
    SetShown(chair, false);
    _showEmoji = {};
    // Init clears the belt here and the box in InitAttribute, so both have to be assigned after
    // it.
    conveyorBeltController = nullptr;
    SetShown(confeti, false);
    // Has to come last: it covers the colour just applied and takes back the _canMove and the
    // navigation mark that InitAttribute has just set.
    if (isSecretCar) InitSecretCar();
}

void Car::InitAttribute() {
    _otherCar = nullptr;
    _road = nullptr;
    slot = nullptr;
    hasSlot = false;
    _canMove = true;
    currentPassenger = 0;
    _currentChiar = 0;
    SetShown(carHood, true);
    SetShown(navigation, true);
    SetShown(questionMark, false);
    // Undoes LeaveBoard, which moved the car to the Default layer in its last life.
    gameObject()->SetLayer(engine::Layers::Car);
    carBox = nullptr;
    carsBehind.clear();
    // Room for the mystery cars that can stand against one car, so a reveal
    // noted during play allocates nothing whichever pooled car takes the role.
    carsBehind.reserve(8);
    for (engine::SceneObject* f : fakePasengers) f->SetActive(false);
}

// carColorType keeps the real colour under the secret material, so OpenSceret can restore it.
// Until then the car ignores taps.
void Car::InitSecretCar() {
    _canMove = false;
    SetShown(navigation, false);
    SetShown(questionMark, true);
    if (CarMaterialData* m = CarMaterialData::Instance)
        for (engine::MeshRenderer* r : carRenders) r->SetMaterial(m->secretCar);
    StartRoutine(CheckCarFoward());
}

// Called by the car in front through RevealCarsBehind, once that car has claimed a slot.
void Car::OpenSceret() {
    Shot(&AudioAssistan::openSceretCar);
    SetShown(confeti, true);
    if (confeti)
        if (auto* fx = confeti->GetComponent<engine::ParticleEffect>()) fx->Play();
    SetShown(navigation, true);
    SetShown(questionMark, false);
    _canMove = true;
    if (CarMaterialData* m = CarMaterialData::Instance)
        for (engine::MeshRenderer* r : carRenders)
            r->SetMaterial(m->GetCarMaterial(carColorType, carType));
}

void Car::SetMaterial() {
    CarMaterialData* m = CarMaterialData::Instance;
    if (!m) return;
    for (engine::MeshRenderer* r : carRenders)
        r->SetMaterial(m->GetCarMaterial(carColorType, carType));
    for (engine::MeshRenderer* r : fakeHumanRenders)
        r->SetMaterial(m->GetPassengerMaterial(carColorType));
}

// Changes the look alone; carColorType stays, so a later SetMaterial brings the true colour back.
void Car::SetRandomMaterial(const engine::Material& material) {
    for (engine::MeshRenderer* r : carRenders) r->SetMaterial(material);
}

void Car::ActivePassenger(int index) {
    if (index >= 0 && index < int(fakePasengers.size()))
        fakePasengers[size_t(index)]->SetActive(true);
}

// The road manager is shared, so this also stops the road legs of other cars, not just this one's.
void Car::ResetMovement() {
    StopAllRoutines();
    if (RoadManager::Instance) RoadManager::Instance->StopAllRoutines();
    engine::Tweens::Kill(transform());
    if (model) StopBodyAnimation();
}

// Asking for the current animation again does nothing, which is why Shake clears the name after
// use.
void Car::ChangeAnim(const std::string& animName) {
    if (animName == _currentAnim) return;
    _currentAnim = animName;
    if (anim) anim->SetTrigger(animName);
}

// ---- taps and the way forward ----

void Car::OnPointerDown(const engine::PointerEvent&) {
    // False for a secret car and during a bump, a colour shuffle or the drive away, so a second
    // tap cannot start a move on top of the first.
    if (!_canMove) return;
    if (GameManager::Instance && GameManager::Instance->IsPointerOverUIObject()) return;
    if (!PassengerManager::Instance || !PassengerManager::Instance->passsengerInPos) return;
    Shot(&AudioAssistan::carTap);
    if (GameManager::Instance) GameManager::Instance->RecordTap(this);
    OnClick();
}

void Car::OnClick() {
    if (TutManager::Instance) TutManager::Instance->UpStage();
    SlotManager* slots = SlotManager::Instance;
    // One tap uses up the VIP permission. This path skips CanGo, so a blocked car can be taken
    // too.
    if (slots && slots->canMoveByVipSlot) {
        slots->canMoveByVipSlot = false;
        if (GameManager::Instance) GameManager::Instance->ActiveBlur(false);
        VipSlotSetting();
        slots->VipSlotPlane(transform(), [this] { VipSlotCallback(); });
        return;
    }
    if (CanGo()) {
        StartRoutine(MoveToSlot());
    } else {
        // Besides the distance, this call stores the car that was hit in _otherCar, which
        // StuckMove shakes on impact.
        float d = DistanceToMove(carLayer);
        StartRoutine(StuckMove(d));
    }
}

bool Car::CastForward(engine::Transform* origin, engine::LayerMask layer, engine::RaycastHit* hit) {
    if (!origin) return false;
    return engine::Physics::Raycast(origin->position(), origin->forward(), raycastLenght, layer,
                                    hit);
}

// Both rays must be clear, so a car standing across just one side of the lane still blocks.
bool Car::CanGo() {
    if (CastForward(raycastRight, carLayer, nullptr)) return false;
    return !CastForward(raycastLeft, carLayer, nullptr);
}

// Reports the nearer of the two hits, measured from the car's own position. When both rays miss it
// returns false and leaves hit and right untouched.
bool Car::ProbeForward(engine::LayerMask layer, engine::RaycastHit* hit, bool* right) {
    engine::RaycastHit hr, hl;
    bool metRight = CastForward(raycastRight, layer, &hr);
    bool metLeft = CastForward(raycastLeft, layer, &hl);
    if (!metRight && !metLeft) return false;
    Vec3 self = transform()->position();
    // A ray that met nothing is never chosen over one that met something.
    float lr = metRight ? engine::Distance(self, hr.point) : raycastLenght;
    float ll = metLeft ? engine::Distance(self, hl.point) : raycastLenght;
    // Right at 3.0 and left at 2.5 picks left; equal distances pick right.
    bool chooseRight = metRight && (!metLeft || lr <= ll);
    *hit = chooseRight ? hr : hl;
    *right = chooseRight;
    return true;
}

// Measures from the front point on the side that was hit, so the car's front, not its centre,
// reaches the obstacle. Height is ignored: 3 along x and 4 along z give 5. A miss returns the full
// ray length and leaves _otherCar and _road as they were.
float Car::DistanceToMove(engine::LayerMask layer) {
    engine::RaycastHit hit;
    bool right = true;
    if (!ProbeForward(layer, &hit, &right)) return raycastLenght;
    engine::Transform* ref = right ? pointRight : pointLeft;
    Vec3 p = ref ? ref->position() : transform()->position();
    float dx = hit.point.x - p.x, dz = hit.point.z - p.z;
    float result = std::sqrt(dx * dx + dz * dz);
    GetPointComponent(layer, hit);
    return result;
}

void Car::GetPointComponent(engine::LayerMask layer, const engine::RaycastHit& hit) {
    if (!hit.object) return;
    // Any layer other than carLayer is treated as road.
    if (layer == carLayer)
        _otherCar = hit.object->GetComponent<Car>();
    else
        _road = hit.object->GetComponent<Road>();
}

// Registers a secret car with the car in front, whose departure will reveal it. The wait lets the
// rays also meet cars placed shortly after this one. With nothing ahead no car will reveal it,
// hence the error.
engine::Routine Car::CheckCarFoward() {
    co_await engine::Wait(0.3f);
    engine::RaycastHit hit;
    bool right = true;
    if (ProbeForward(carLayer, &hit, &right)) GetPointComponent(carLayer, hit);
    if (_otherCar) {
        _otherCar->AddCarBehind(this);
        _otherCar = nullptr;
    } else {
        engine::log::Error("DONT' HAVE CAR FORWARD");
    }
}

// Runs the body into the obstacle and back while the car's own transform stays put. It relies on
// DistanceToMove having stored _otherCar beforehand.
engine::Routine Car::StuckMove(float distance) {
    if (conveyorBeltController) {
        conveyorBeltController->Stop();
        // A belt carries the car along, so the place to return to is taken now, after the belt has
        // stopped.
        _oldPosition = transform()->position();
    }
    SetShown(navigation, false);
    _canMove = false;
    float t = stuckSpeed > 0 ? distance / stuckSpeed : maxTimeToMove;
    // Keeps very short bumps visible and long ones brief: a computed 0.05 s is raised to
    // minTimeToMove if that is larger.
    t = std::fmin(std::fmax(t, minTimeToMove), maxTimeToMove);
    MoveFoward(model, distance, t, [this] {
        if (GameManager::Instance && passengerGetIn)
            GameManager::Instance->SpawnCarCollideFx(passengerGetIn->position());
    });
    co_await engine::Wait(t);
    if (_otherCar) _otherCar->Shake(transform());
    if (GameManager::Instance) GameManager::Instance->Haptic(GameManager::Feel::Blocked);
    Shot(&AudioAssistan::carStuck);
    // The way back takes three quarters of the time out: 0.4 s forward, 0.3 s back. The car takes
    // taps again after that.
    engine::Tweens::Move(model, _oldPosition, 0.75f * t).SetCurve(&curve);
    co_await engine::Wait(0.75f * t);
    SetShown(navigation, true);
    _canMove = true;
    if (conveyorBeltController) conveyorBeltController->Resume();
}

// A car that has left the board does not wobble. Headings are compared in whole degrees: 90 struck
// by 90 gives Behind, and 0 struck by 90 gives Left.
void Car::Shake(engine::Transform* otherCar) {
    if (hasSlot || !otherCar) return;
    int theirs = int(otherCar->heading());
    int mine = int(transform()->heading());
    int a = theirs - mine;
    if (a == 0)
        ChangeAnim("Behind");
    else if (a < 0)
        ChangeAnim("Right");
    else
        ChangeAnim("Left");
    // Forget the trigger, so the next strike wobbles again (assign: GCC 12
    // warns falsely of an overlap for `= " "` here).
    _currentAnim.assign(1, ' ');
}

// The target comes from the car's own transform even when trans is the model, so a bump starts
// from the car's true place. From (1, 0, 2) facing +z, a distance of 3 ends at (1, 0, 5). Callers
// may await the returned tween or let it run.
engine::TweenRef Car::MoveFoward(engine::Transform* trans, float distance, float time,
                                 engine::Callback callback) {
    ChangeAnim("None");
    Vec3 target = transform()->position() + transform()->forward() * distance;
    auto t = engine::Tweens::Move(trans, target, time);
    t.SetCurve(&curve);
    if (callback) t.OnComplete(std::move(callback));
    return t;
}

// ---- driving to a slot ----

void Car::RevealCarsBehind() {
    for (Car* c : carsBehind) c->OpenSceret();
}

engine::Routine Car::MoveToSlot() {
    SlotManager* slots = SlotManager::Instance;
    // 1-2. Claim the first free slot; without one the car stays, still tappable.
    if (!slots || !slots->HasSlot()) co_return;
    engine::Transform* entry = slots->GetSlot(this);
    if (!entry) co_return;
    // 3-9. Leave the board.
    RevealCarsBehind();
    // The belt stands still until OnRoadDone has brought the car to the slot's entry.
    if (conveyorBeltController) conveyorBeltController->Stop();
    if (engine::Prefs::GetInt(PrefKeys::sound) == 1 && audioSource) audioSource->Play();
    LeaveBoard();

    // 10-13. Straight ahead onto the road.
    const float s = moveToSlotSpeed;
    const float into = slots->distanceFromRoadToSlot;
    // Must run before _road is read: it is this probe that fills it in.
    float d = DistanceToMove(roadLayer);
    RoadType side;
    if (_road) {
        side = _road->roadType;
    } else {
        // A level fault: no road piece ahead. Keep the claimed slot usable.
        side = RoadSideFromHeading(transform()->heading());
        // Otherwise the ray length returned for a miss would be driven as if it were a real
        // distance.
        d = 0;
        engine::log::Warn(engine::log::Format(
            "car: no road piece ahead at (%.2f, %.2f); taking the %s road by its heading",
            transform()->position().x, transform()->position().z,
            std::string(RoadTypeName(side)).c_str()));
    }
    MoveFoward(transform(), d, d / s, nullptr);
    if (smokeMove) smokeMove->Play();
    co_await engine::Wait(d / s);

    // 14. Follow the road of the side it reached; its legs run on the road manager.
    if (RoadManager::Instance)
        RoadManager::Instance->MovePath(side, s, transform(), [this] { StartOnRoadDone(); });
    else
        StartOnRoadDone();
    // 15-16. The motor runs for as long as a straight drive from the road's
    // edge into the slot would take, plus 0.7 s, whatever the road makes of it.
    float D = engine::Distance(transform()->position(), entry->position());
    // With 10 to the entry, 2 into the slot and a speed of 10, the sound lasts 1 + 0.2 + 0.7 = 1.9
    // s.
    co_await engine::Wait(D / s + into / s + 0.7f);
    if (engine::Prefs::GetInt(PrefKeys::sound) == 1 && audioSource) audioSource->Stop();
}

void Car::StartOnRoadDone() {
    // A leg that outlived its car (back in the pool) must not drive it.
    if (slot && gameObject()->activeInHierarchy()) StartSequence(OnRoadDone(slot->transform()));
}

engine::Routine Car::OnRoadDone(engine::Transform* entry) {
    // 1-2. Face the slot's entry and drive to it.
    const float s = moveToSlotSpeed;
    transform()->LookAt(entry->position());
    float d = engine::Distance(transform()->position(), entry->position());
    bool atEntry =
        co_await engine::Tweens::Move(transform(), entry->position(), d / s).SetEase(Linear);
    // False means the move did not finish. The sequence then ends here, and likewise after the
    // later steps, so a car does not park from a leg it never completed.
    if (!atEntry) co_return;
    // 3. The belt it rode runs again; turn to the slot's heading.
    if (conveyorBeltController) conveyorBeltController->Resume();
    bool turned = co_await engine::Tweens::Rotate(transform(), entry->rotation(), rotationTime)
                      .SetEase(Linear);
    if (!turned) co_return;
    // 4. Roll in.
    float into = SlotManager::Instance ? SlotManager::Instance->distanceFromRoadToSlot : 0;
    // The slot's transform marks its road-side entry, so the parked place lies this far ahead of
    // it. MoveOut covers the same distance back.
    bool in = co_await MoveFoward(transform(), into, into / s);
    if (!in) co_return;
    // 5. Parked.
    GetInSlot();
    if (smokeMove) smokeMove->Stop();
    SlotMessages();
}

void Car::SlotMessages() {
    SlotManager* slots = SlotManager::Instance;
    PlayScreen* screen = PlayScreen::Instance;
    if (!slots || !screen) return;
    if (slots->HasOneSlot())
        screen->ShowNoti("There's only one space left");
    else if (!slots->HasSlot())
        screen->ShowNoti("The parking space is full");
}

void Car::GetInSlot() {
    SetShown(carHood, false);
    SetShown(chair, true);
    // The car is added before the first passenger is checked, so that check can already count on
    // it.
    if (SlotManager::Instance) SlotManager::Instance->AddCar(this);
    if (PassengerManager* q = PassengerManager::Instance)
        if (q->isFirstPassengerMoving) q->FirstPassengerCheck();
    // The handle is kept so that GoOut can stop this endless routine.
    _showEmoji = StartRoutine(RandomEmoji());
}

// Does the board-leaving part of MoveToSlot without the drive; VipSlotPlane moves the car instead,
// and VipSlotCallback takes over at parking.
void Car::VipSlotSetting() {
    if (SlotManager::Instance) SlotManager::Instance->GetSlot(this);
    RevealCarsBehind();
    if (conveyorBeltController) conveyorBeltController->Stop();
    LeaveBoard();
}

void Car::LeaveBoard() {
    StartRoutine(CarBoxSpawn());
    // Set when the car leaves, not when it parks, so Shake already ignores it on the way.
    hasSlot = true;
    _canMove = false;
    StopBodyAnimation();
    // From here on it blocks nobody.
    gameObject()->SetLayer(engine::Layers::Default);
    SetShown(navigation, false);
}

void Car::StopBodyAnimation() {
    // The tweens have to die before the pose is reset, or a running one would overwrite it on its
    // next update.
    engine::Tweens::Kill(model);
    model->SetLocalPosition(Vec3(0));
    model->SetLocalRotation(engine::Identity());
    // A garage's grow animation cut short must not leave the body shrunk for
    // the rest of its life.
    model->SetLocalScale(Vec3(1));
    StopWobble();
}

void Car::StopWobble() {
    if (!shake) return;
    engine::Tweens::Kill(shake);
    shake->SetLocalRotation(engine::Identity());
}

void Car::VipSlotCallback() {
    if (conveyorBeltController) conveyorBeltController->Resume();
    GetInSlot();
    SlotMessages();
}

// LeaveBoard starts this before it changes the car's layer; the wait puts the box's check after
// that change.
engine::Routine Car::CarBoxSpawn() {
    co_await engine::Wait(0.2f);
    if (carBox) carBox->StartCheck();
}

// ---- boarding and departure ----

void Car::AddPassenger(Passenger* passenger, engine::Transform* firstPoint) {
    // Turns passengers away once every seat is promised, or while the car is still on the board.
    if (currentPassenger >= passengerAmount || !hasSlot) return;
    passenger->MoveToCar(this, passengerGetIn, firstPoint);
    // Counts passengers when they are sent, not when they arrive, so seats are reserved while
    // people walk. _currentChiar counts the arrivals.
    currentPassenger += 1;
    if (currentPassenger == passengerAmount) {
        GoOut();
        // The car waits for the last passenger to get in: a walk of 0.5 s means leaving after 0.65
        // s.
        Invoke(passenger->moveToCarTime + 0.15f, [this] { StartSequence(MoveOut()); });
    }
}

// Takes the full car off the slot manager's list at once, while its place stays taken until
// MoveOut calls RemoveCarFromSlot.
void Car::GoOut() {
    if (!slot) return;
    if (SlotManager::Instance) SlotManager::Instance->RemoveCar(this);
    StopRoutine(_showEmoji);
    _showEmoji = {};
}

void Car::PassengerGetIn() {
    if (!hasSlot) return;
    // The count before the increment is the seat index, so the first arrival shows figure 0.
    ActivePassenger(_currentChiar);
    _currentChiar += 1;
    engine::Transform* m = model;
    // A short bounce to 1.1 and back to 1, so the body ends at its normal size.
    engine::Tweens::Scale(m, Vec3(1.1f), 0.05f).SetEase(engine::Ease::OutBack).OnComplete([m] {
        engine::Tweens::Scale(m, Vec3(1.0f), 0.05f).SetEase(engine::Ease::OutBack);
    });
}

engine::Routine Car::MoveOut() {
    SlotManager* slots = SlotManager::Instance;
    if (!slot || !slots) co_return;
    // 1. From here another car may claim the slot while this one leaves it.
    slots->RemoveCarFromSlot(this);
    // 2-5. The coins.
    PayCoins();
    // 6. Turn about.
    const float s = moveToSlotSpeed;
    // Read once before turning, so the half turn has a fixed goal: 270 becomes 450, the same
    // direction as 90.
    const float heading = transform()->heading();
    bool turned = co_await engine::Tweens::Rotate(transform(), engine::Euler(0, heading + 180, 0),
                                                  rotationTime)
                      .SetEase(Linear);
    if (!turned) co_return;
    // 7. Back out to the slot's road-side entry.
    if (smokeMove) smokeMove->Play();
    const Vec3 entry = slot->transform()->position();
    bool out = co_await engine::Tweens::Move(transform(), entry, slots->distanceFromRoadToSlot / s)
                   .SetEase(Linear);
    if (!out) co_return;
    // 8. Face world +x.
    HideEmoji();
    bool facing = co_await engine::Tweens::Rotate(transform(), engine::Euler(0, 90, 0), 0.05f)
                      .SetEase(Linear);
    if (!facing) co_return;
    // 9. Away off screen.
    const Vec3 away = transform()->position() + transform()->forward() * 20.0f;
    // The last leg runs at twice the driving speed: at a speed of 10 the 20 units take 1 s.
    bool gone = co_await engine::Tweens::Move(transform(), away, 20.0f / (2 * s)).SetCurve(&curve);
    if (!gone) co_return;
    // 10. Back into the pool.
    engine::Pool::Despawn(gameObject());
    if (smokeMove) smokeMove->Stop();
}

void Car::PayCoins() {
    Vec3 coinAt = (slot->slotModel ? slot->slotModel->position() : slot->transform()->position()) +
                  Vec3(0, 1, 0);
    _coin = engine::Pool::Spawn(coinPrefab, coinAt, engine::Identity());
    // The coin's return must not depend on this car, which may be back in the
    // pool by then. Only this timer returns coins, so the coin is still ours.
    if (_coin && GameManager::Instance) {
        engine::SceneObject* coin = _coin;
        Car* self = this;
        GameManager::Instance->Invoke(2.5f, [coin, self] {
            engine::Pool::Despawn(coin);
            // The car may be in a new life and have paid another coin by now, so the field is
            // cleared only if it still names this one.
            if (self->_coin == coin) self->_coin = nullptr;
        });
    }
    if (GameManager::Instance) {
        GameManager::Instance->AddCoin(carCoin);
        GameManager::Instance->Haptic(GameManager::Feel::Good);  // a car leaving full
    }
    Shot(&AudioAssistan::coin);
}

// Has no end of its own and runs until it is stopped. An emoji goes to a random seated passenger;
// with none seated it waits and looks again.
engine::Routine Car::RandomEmoji() {
    for (;;) {
        if (_currentChiar > 0) {
            int i = engine::Rand::Range(0, _currentChiar);
            // More passengers can be seated than there are figures, so the index is checked.
            if (i < int(fakePasengers.size())) ShowEmoji(&fakePasengers[size_t(i)]->transform());
        }
        co_await engine::Wait(engine::Rand::Range(3.0f, 6.0f));
    }
}

void Car::ShowEmoji(engine::Transform* passenger) {
    if (happyEmoji.empty() || !passenger) return;
    HideEmoji();  // never leave an earlier emoji behind in the scene
    const std::string& name = happyEmoji[size_t(engine::Rand::Range(0, int(happyEmoji.size())))];
    // Parented to the car, so the emoji moves along with it.
    _emoji = engine::Pool::Spawn(name, passenger->position() + Vec3(0, 1, 0), engine::Identity(),
                                 transform());
    if (!_emoji) return;
    _emoji->transform().SetLocalScale(Vec3(1.4f));
    StartRoutine(DespawnEmoji());
}

engine::Routine Car::DespawnEmoji() {
    // Shorter than the 3 s minimum between emojis in RandomEmoji, so this timer runs out before
    // the next one appears.
    co_await engine::Wait(2.0f);
    HideEmoji();
}

void Car::HideEmoji() {
    // The timer, MoveOut and Init may each hide the same emoji; whichever comes second finds
    // nothing to do.
    if (!_emoji) return;
    engine::Pool::Despawn(_emoji);
    _emoji = nullptr;
}

void Car::RandomColor(ColorType color) {
    StartRoutine(Shuffle(color));
}

// Flickers through four random colours in 0.6 s, then settles on the given one. carColorType
// changes at the end, so until then the car still counts as its old colour.
engine::Routine Car::Shuffle(ColorType color) {
    _canMove = false;
    SetShown(navigation, false);
    CarMaterialData* m = CarMaterialData::Instance;
    for (int i = 0; i < 4; ++i) {
        if (m) {
            // The size tables hold no material for None: draw again.
            ColorType c = m->GetRadomColor(0);
            // The limit of 64 draws keeps the loop finite; if none fits, the car keeps its present
            // look for this round.
            for (int tries = 0; tries < 64 && !m->HasCarMaterial(c, carType); ++tries)
                c = m->GetRadomColor(0);
            if (m->HasCarMaterial(c, carType)) SetRandomMaterial(m->GetCarMaterial(c, carType));
        }
        co_await engine::Wait(0.15f);
    }
    carColorType = color;
    SetMaterial();
    _canMove = true;
    SetShown(navigation, true);
}
