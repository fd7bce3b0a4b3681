/*
 * Runs the passenger queue from filling it to winning or losing the level. SpawnFirstTurn puts the
 * first colours on figures and FirstMove walks them in, while the remaining colours wait in
 * passengerColors. FirstPassengerCheck is the hub: it lets the head board, keeps the queue
 * waiting, or starts the win or the loss. Boarding runs through PassengerOncar, which refills the
 * tail and calls the check again, so one success keeps the chain going until no car takes the
 * head. The front of `passengers` is the head, and index i there stands at passengerPosition[i].
 * Replay must clear the figures before a new level fills the queue.
 */
#include "parking/PassengerManager.h"

#include <algorithm>
#include <string>

#include "cars/Car.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/PrefKeys.h"
#include "parking/Passenger.h"
#include "parking/SlotManager.h"
#include "services/Analytics.h"
#include "services/StringData.h"
#include "ui/PlayScreen.h"
#include "ui/sound/AudioAssistan.h"
#include "ui/tutorial/TutManager.h"

PassengerManager* PassengerManager::Instance = nullptr;

namespace {
// Time between one passenger leaving the head and the next test, and so the pace of a boarding
// chain.
constexpr float kAdvanceDelay = 0.15f;
constexpr float kLoseDelay = 2.5f;
constexpr float kWinSoundDelay = 2.0f;
constexpr float kWinScreenDelay = 0.25f;
constexpr float kQueueYaw = -90.0f;  // first leg and the corner
constexpr float kSecondLegYaw = 180.0f;
// The last places of the queue never get angry.
constexpr int kCalmTail = 4;

// Counts a queue advance for as long as its routine frame lives, however it ends.
struct PendingAdvance {
    // Taking the counter by reference lets the destructor undo exactly this increment, even when
    // the routine is stopped in mid-wait. Copying is deleted because a copy would decrement twice.
    explicit PendingAdvance(int& n) : count(n) { ++count; }
    ~PendingAdvance() { --count; }
    PendingAdvance(const PendingAdvance&) = delete;
    PendingAdvance& operator=(const PendingAdvance&) = delete;
    int& count;
};

// Turns to face a point without tipping over.
void FaceFlat(engine::Transform* t, engine::Vec3 point) {
    point.y = t->position().y;
    t->LookAt(point);
}
}  // namespace

// ---- The queue -------------------------------------------------------------

void PassengerManager::SpawnFirstTurn(const std::vector<int>& passengerInt) {
    passsengerInPos = false;
    passengerColors.clear();
    for (int v : passengerInt) passengerColors.push_back(static_cast<ColorType>(v));
    // Counts everyone still to board, spawned or not, so the label shows the whole queue and not
    // just the visible figures.
    _currentPassengerAmount = static_cast<int>(passengerColors.size());
    ShowCount();

    // A short level fills only the first places; the run-in waits for those.
    int places = std::min<int>(kPlaces, static_cast<int>(passengerPosition.size()));
    int count = std::min<int>(places, static_cast<int>(passengerColors.size()));
    for (int i = 0; i < count; ++i) SpawnPassenger(spawnPos);
    // A spawn can fail, so the run-in counts the figures that really exist. Otherwise
    // OnRunInArrived would wait for an index that never arrives.
    runInCount_ = std::min<int>(count, static_cast<int>(passengers.size()));
    // With nobody to walk, -1 equals runInCount_ - 1, so the call passes the test in
    // OnRunInArrived and ends the run-in at once.
    if (runInCount_ == 0)
        OnRunInArrived(-1);
    else
        StartRoutine(FirstMove());
}

void PassengerManager::SpawnPassenger(engine::Transform* pos) {
    if (passengerColors.empty()) return;
    engine::Vec3 at = pos ? pos->position() : engine::Vec3(0);
    engine::Quat rot = pos ? pos->rotation() : engine::Identity();
    engine::SceneObject* obj = engine::Pool::Spawn(passengerPrefab, at, rot, passengerParent);
    // On either failure the colour stays at the front of passengerColors, so it is not lost and
    // the next spawn tries it again.
    if (!obj) return;
    Passenger* p = obj->GetComponentInChildren<Passenger>();
    if (!p) {
        engine::Pool::Despawn(obj);
        return;
    }
    p->Init(passengerColors.front());
    passengers.push_back(p);
    // Removed only after Init has used it. This keeps the colours in `passengers` followed by
    // passengerColors equal to the queue's full order, which Sort relies on.
    passengerColors.erase(passengerColors.begin());
}

void PassengerManager::ResetAllPassengerPosition() {
    // The shorter list sets the limit, so figures without a place stay where they are.
    size_t n = std::min(passengers.size(), passengerPosition.size());
    for (size_t i = 0; i < n; ++i) passengers[i]->Move(passengerPosition[i], passengerMoveTime);
}

void PassengerManager::Replay() {
    for (Passenger* p : passengers) engine::Pool::Despawn(p->gameObject());
    // Walkers are stopped first so that no boarding lands on the new board.
    for (Passenger* p : passengersOutQueue) {
        engine::Tweens::Kill(p->transform());
        engine::Pool::Despawn(p->gameObject());
    }
    passengersOutQueue.clear();
    passengers.clear();
    isFirstPassengerMoving = true;
    // Ends waiting boardings, anger, loss and win sequences, so none of them acts on the next
    // level. won_ is cleared afterwards so the next win can be announced.
    StopAllRoutines();
    runInCount_ = 0;
    won_ = false;
}

engine::Routine PassengerManager::FirstMove() {
    // The number is fixed before the waits below, but boarding may shorten the queue meanwhile.
    // That is why both move helpers check the index against the current size again.
    const int n = std::min<int>(runInCount_, static_cast<int>(passengers.size()));
    for (int i = 0; i < n; ++i) {
        engine::Tweens::Kill(passengers[size_t(i)]->transform());
        passengers[size_t(i)]->ChangeAnim("run");
    }
    // Places before horizontalIndex lie past the corner and are reached in two legs. The corner
    // itself and the places behind it are reached in a straight line, and only the corner takes
    // the first leg's heading.
    for (int i = 0; i < n; ++i) {
        if (i < horizontalIndex)
            MovePassengerStartHorizontal(i);
        else
            MovePassengerStartVertical(i, i == horizontalIndex ? kQueueYaw : kSecondLegYaw);
        // Spaces the starts by delaySpawn; there is no wait after the last one.
        if (i + 1 < n) co_await engine::Wait(delaySpawn);
    }
}

void PassengerManager::MovePassengerStartHorizontal(int index) {
    if (index >= static_cast<int>(passengers.size())) return;
    // Without a valid corner place the figure walks straight to its own place instead.
    if (horizontalIndex < 0 || horizontalIndex >= static_cast<int>(passengerPosition.size())) {
        MovePassengerStartVertical(index, kQueueYaw);
        return;
    }
    // The walk is the passenger's: it ends when the passenger is despawned or
    // its tweens are killed (a move up the queue), as it always has.
    passengers[size_t(index)]->StartSequence(RunInHorizontal(index));
}

engine::Routine PassengerManager::RunInHorizontal(int index) {
    // The pointers are taken before the first wait. The queue may shift during the walk, after
    // which the same index would mean another passenger.
    Passenger* p = passengers[size_t(index)];
    engine::Transform* place = passengerPosition[size_t(index)];
    engine::Transform* corner = passengerPosition[size_t(horizontalIndex)];
    engine::Vec3 start = spawnPos ? spawnPos->position() : p->transform()->position();
    // To the corner, then along the first leg to its place.
    float toCorner = engine::Distance(start, corner->position()) / passengerSpeed;
    bool atCorner = co_await engine::Tweens::Move(p->transform(), corner->position(), toCorner)
                        .SetEase(engine::Ease::Linear);
    // A false result means the move was cut short. Whatever cut it now controls the figure, so the
    // routine leaves without changing its pose or reporting an arrival.
    if (!atCorner) co_return;
    FaceFlat(p->transform(), place->position());
    float toPlace = engine::Distance(place->position(), corner->position()) / passengerSpeed;
    bool arrived = co_await engine::Tweens::Move(p->transform(), place->position(), toPlace)
                       .SetEase(engine::Ease::Linear);
    if (!arrived) co_return;
    p->ChangeAnim("idle");
    p->transform()->SetRotation(engine::Euler(0, kQueueYaw, 0));
    OnRunInArrived(index);
}

void PassengerManager::MovePassengerStartVertical(int index, float yaw) {
    if (index >= static_cast<int>(passengers.size()) ||
        index >= static_cast<int>(passengerPosition.size()))
        return;
    Passenger* p = passengers[size_t(index)];
    engine::Transform* place = passengerPosition[size_t(index)];
    engine::Vec3 start = spawnPos ? spawnPos->position() : p->transform()->position();
    // Dividing by one common speed makes all figures walk equally fast, so further places take
    // longer: 6 units at speed 3 take 2 s.
    float time = engine::Distance(start, place->position()) / passengerSpeed;
    engine::Tweens::Move(p->transform(), place->position(), time)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this, p, yaw, index] {
            p->ChangeAnim("idle");
            p->transform()->SetRotation(engine::Euler(0, yaw, 0));
            OnRunInArrived(index);
        });
}

void PassengerManager::OnRunInArrived(int index) {
    // The last place filled ends the run-in, even though the head, with the
    // longest run, is still on its way.
    if (passsengerInPos || index != runInCount_ - 1) return;
    // Set once per level, so late arrivals cannot start the tutorial again.
    passsengerInPos = true;
    if (engine::Prefs::GetInt(PrefKeys::levelIndex) == 1 && TutManager::Instance)
        TutManager::Instance->StartTut();
}

void PassengerManager::ShowCount() {
    if (passengerLeftText) passengerLeftText->text = std::to_string(_currentPassengerAmount);
}

// ---- The rules -------------------------------------------------------------

void PassengerManager::FirstPassengerCheck() {
    if (passengers.empty()) {
        // The win is announced once; a later test (Sort, a parked car) must not
        // save the progress a second time.
        if (!won_) StartRoutine(OnWin());
        return;
    }
    SlotManager* slots = SlotManager::Instance;
    // A true result means a car takes the head, so the chain below must remove it from the queue;
    // firstPoint is where its walk leaves the line.
    if (slots && slots->CheckCarInQueue(passengers.front(), firstPoint)) {
        // False while the queue is boarding and true while the head waits. ShowMad reads it after
        // each long wait and gives up when it is false.
        isFirstPassengerMoving = false;
        StartRoutine(PassengerOncar());
        return;
    }
    // No car takes the head, but a positive CheckSlot, or having no slot manager, means the level
    // is not lost yet: the queue waits and grows angry.
    if (!slots || slots->CheckSlot()) {
        StartRoutine(ShowMad());
        isFirstPassengerMoving = true;
        return;
    }
    // The loss is already announced; without this return, each further test would restart its
    // delay and its screen.
    if (GameManager::Instance && GameManager::Instance->isLose) return;
    // Must come before the start of ShowRevial, which it would otherwise stop as well. It also
    // silences anger routines still waiting.
    StopAllRoutines();
    StartRoutine(ShowRevial());
}

void PassengerManager::RemovePassengerQueue(Passenger* passenger) {
    auto it = std::find(passengersOutQueue.begin(), passengersOutQueue.end(), passenger);
    if (it != passengersOutQueue.end()) passengersOutQueue.erase(it);
}

// Greedily serves the demand in order: each wanted colour is swapped into the next front place,
// and colours not found use up no place. With queue R G B R and demand B R, the first swap gives B
// G R R and the second B R G R. `from` undergoes the same swaps and ends as 2 0 1 3, the old index
// of each new entry. Colours are only exchanged, so the number of each is unchanged.
std::vector<ColorType> PassengerManager::SortQueue(std::vector<ColorType> q,
                                                   const std::vector<ColorType>& demand,
                                                   std::vector<size_t>* from) {
    if (from) {
        from->resize(q.size());
        for (size_t i = 0; i < q.size(); ++i) (*from)[i] = i;
    }
    size_t w = 0;
    for (ColorType c : demand) {
        // Every place is already served; further demand has nothing left to move.
        if (w >= q.size()) break;
        auto k = std::find(q.begin() + std::ptrdiff_t(w), q.end(), c);
        if (k == q.end()) continue;
        if (from)
            std::iter_swap(from->begin() + std::ptrdiff_t(w), from->begin() + (k - q.begin()));
        std::iter_swap(q.begin() + std::ptrdiff_t(w), k);
        ++w;
    }
    return q;
}

void PassengerManager::Sort(Level* level) {
    std::vector<ColorType> q;
    q.reserve(passengers.size() + passengerColors.size());
    // Joins visible and waiting colours into one list, so a colour still off screen can be brought
    // to the front.
    for (Passenger* p : passengers) q.push_back(p->GetPassengerColor());
    q.insert(q.end(), passengerColors.begin(), passengerColors.end());

    std::vector<ColorType> demand;
    // Parked cars come first in the demand, so their empty chairs are served before those of cars
    // still on the board.
    if (SlotManager::Instance) demand = SlotManager::Instance->GetEmptyChairsColor();
    if (level) {
        // Only the last few cars that could leave now count.
        std::vector<Car*> cars = level->CarCanGo();
        size_t keep = size_t(std::max(0, level->sortCarBonus));
        // With 6 cars and a bonus of 2, first is 4 and only cars 4 and 5 count. A negative bonus
        // counts as 0, and fewer cars than the bonus are all kept.
        size_t first = cars.size() > keep ? cars.size() - keep : 0;
        for (size_t i = first; i < cars.size(); ++i)
            for (int s = 0; s < cars[i]->EmptyChair(); ++s) demand.push_back(cars[i]->carColorType);
    }

    const std::vector<ColorType> before = q;
    std::vector<size_t> from;
    q = SortQueue(std::move(q), demand, &from);
    // Only colours change; the figures hop in from where their colour stood
    // (a colour from further back comes from the refill point), so the player
    // sees what the booster did.
    std::vector<engine::Vec3> places;
    places.reserve(passengers.size());
    for (Passenger* p : passengers) places.push_back(p->transform()->position());
    const engine::Vec3 back = spawnNextPassenger
                                  ? spawnNextPassenger->position()
                                  : (places.empty() ? engine::Vec3(0) : places.back());
    for (size_t i = 0; i < passengers.size(); ++i) {
        // Init runs for everyone, even where the colour stays, so all stand idle without an emoji;
        // only changed places hop.
        passengers[i]->Init(q[i]);
        if (q[i] == before[i]) continue;
        // An old index within `places` was a visible figure; a larger one came from the waiting
        // colours. Each place starts 0.03 s after the one before it, so index 10 hops after 0.3 s.
        passengers[i]->HopFrom(from[i] < places.size() ? places[from[i]] : back, 0.03f * float(i));
    }
    // The list kept its length, so the part beyond the visible figures is exactly the new waiting
    // list.
    passengerColors.assign(q.begin() + std::ptrdiff_t(passengers.size()), q.end());
    FirstPassengerCheck();
}

void PassengerManager::ResumeAfterContinue() {
    // A running boarding chain tests the queue by itself.
    if (oncarPending_ > 0) return;
    isFirstPassengerMoving = true;
    FirstPassengerCheck();
}

engine::Routine PassengerManager::PassengerOncar() {
    // Lives until the routine ends, so ResumeAfterContinue sees the chain as running during the
    // wait and does not start a second one.
    PendingAdvance pending(oncarPending_);
    if (passengers.empty()) co_return;
    --_currentPassengerAmount;
    ShowCount();
    passengersOutQueue.push_back(passengers.front());
    // Everyone behind moves one index forward, so index 1 becomes the head. The leaver stays in
    // passengersOutQueue until boarding is done, where Replay can still find it.
    passengers.erase(passengers.begin());
    // Refills the tail after the head is gone, so the number of figures stays level while colours
    // remain.
    if (!passengerColors.empty()) SpawnPassenger(spawnNextPassenger);
    co_await engine::Wait(kAdvanceDelay);
    FirstPassengerCheck();
    ResetAllPassengerPosition();
}

engine::Routine PassengerManager::ShowMad() {
    co_await engine::Wait(timeToShowMad);
    if (!isFirstPassengerMoving) co_return;
    int n = engine::Rand::Range(1, 3);
    for (int k = 0; k < n; ++k) {
        // The upper bound leaves out the calm tail: with 12 in the queue it is 8.
        int index = engine::Rand::Range(0, static_cast<int>(passengers.size()) - kCalmTail);
        if (index >= static_cast<int>(passengers.size())) co_return;
        Passenger* p = passengers[size_t(index)];
        if (!p->gameObject()->activeInHierarchy()) co_return;
        p->ShowEmoji();
        co_await engine::Wait(engine::Rand::Range(1.0f, 2.5f));
    }
    co_await engine::Wait(timeToShowMad);
    // Starts a fresh round instead of looping, and only while the head is still waiting.
    if (isFirstPassengerMoving) StartRoutine(ShowMad());
}

engine::Routine PassengerManager::ShowRevial() {
    if (GameManager::Instance) {
        // Set before the wait, so tests made during the delay find the level already lost and
        // return.
        GameManager::Instance->isLose = true;
        GameManager::Instance->NoteJam();
    }
    if (SlotManager::Instance) SlotManager::Instance->PulseSlots();
    co_await engine::Wait(kLoseDelay);
    // Asked after the delay, so the choice between continuing and losing reflects the slots at the
    // moment the screen opens.
    bool canContinue = SlotManager::Instance && SlotManager::Instance->FirstAdsSlot();
    if (!PlayScreen::Instance) co_return;
    if (canContinue)
        PlayScreen::Instance->ShowConinue();
    else
        PlayScreen::Instance->ShowLose();
}

engine::Routine PassengerManager::OnWin() {
    won_ = true;
    // Progress is updated before the waits, so leaving during the 2.25 s before the win screen
    // does not lose it.
    if (GameManager::Instance) GameManager::Instance->LevelUpData();
    co_await engine::Wait(kWinSoundDelay);
    if (AudioAssistan::Instance) AudioAssistan::Instance->Shot(AudioAssistan::Instance->win, 1);
    co_await engine::Wait(kWinScreenDelay);
    if (PlayScreen::Instance) PlayScreen::Instance->ShowWin();
    if (GameManager::Instance)
        Analytics::LogEvent(StringData::WIN_LEVEL_ +
                            GameManager::ConvertLevelText(GameManager::Instance->currentLevel - 1));
}
