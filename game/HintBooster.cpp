/*
 * Carries one hint from request to display as a small state machine. Begin takes a snapshot of the
 * rules board and starts the search, Update advances it a little each frame, and Settle turns the
 * answer into a car or the name of a booster. If the board has no win, the same search object runs
 * once more on a copy with an extra slot, and the phase stays Searching across both runs. Show and
 * StopShowing are a pair: what one changes on the car and the hand, the other puts back.
 */
#include "game/HintBooster.h"

#include "cars/Car.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerInput.h"
#include "game/Level.h"
#include "game/PlayRules.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"
#include "ui/PlayScreen.h"
#include "ui/tutorial/TutManager.h"

HintBooster* HintBooster::Instance = nullptr;

namespace {

constexpr const char* kWaitText = "Wait until every car has stopped";
// Where the hand lies from the car it points at: in front, towards the camera.
const engine::Vec3 kHandOffset{0, 1.6f, -1.7f};

}  // namespace

bool HintBooster::Begin() {
    Cancel();
    auto read = ReadPlayRules(play);
    if (!read.ok() || read.value().board.won || read.value().board.lost) {
        if (PlayScreen::Instance) PlayScreen::Instance->ShowNoti(kWaitText);
        return false;
    }
    const PlayRules& r = read.value();
    // Translates the solver's car numbers into indices of the level's car list; Settle needs it
    // when the answer arrives.
    carIndex_ = r.carIndex;
    search_.Start(r.puzzle, r.board, kPositionLimit);
    extra_ = r.puzzle;
    extraBoard_ = r.board;
    tryingExtra_ = false;
    kind = rules::Hint::Kind::Searching;
    car = -1;
    helps.clear();
    message = "Looking for a winning line...";
    phase = Phase::Searching;
    return true;
}

void HintBooster::Update() {
    ++frame_;
    if (phase == Phase::Searching && search_.Step(positionsPerFrame)) Settle();
    // The next press anywhere, after the one that bought the hint, ends it.
    if (phase == Phase::Showing && frame_ != shownFrame_ &&
        engine::Engine::Current().pointer().GetButtonDown())
        Cancel();
}

void HintBooster::Finish() {
    // A loop because Settle may start the second search and leave the phase at Searching.
    while (phase == Phase::Searching) {
        search_.Step(kPositionLimit);
        if (search_.done()) Settle();
    }
}

// The answer is in: a car to show, or, with nothing winning, what would help.
void HintBooster::Settle() {
    const rules::Hint& a = search_.answer();
    // Second run: only a proven win with the extra slot names a slot booster. A guess, or no slot
    // left to open, stays with Shuffle.
    if (tryingExtra_) {
        helps = "Shuffle";
        if (a.kind == rules::Hint::Kind::Proven) {
            SlotManager* slots = play.slots;
            bool lockedSlot = false;
            if (slots)
                for (const Slot* s : slots->adsSlots) lockedSlot = lockedSlot || !s->hasOpen;
            if (lockedSlot)
                helps = "an extra slot";
            else if (slots && !slots->_isOpenVip)
                helps = "the VIP plane";
        }
        // The proof holds for a board the player does not have, so it must not show through
        // proven().
        kind = rules::Hint::Kind::NoWin;
        car = -1;
        message = "No winning line from here. Try " + helps + ".";
        phase = Phase::Ready;
        return;
    }
    kind = a.kind;
    if (a.kind == rules::Hint::Kind::NoWin) {
        // Would one more slot save the level? Then an extra slot or the VIP
        // plane is the booster to name.
        if (extra_.slots < rules::kMaxSlots) {
            // A board with 4 slots is searched again with 5, unless that would pass kMaxSlots.
            extra_.slots += 1;
            extraBoard_.lost = false;
            tryingExtra_ = true;
            search_.Start(extra_, extraBoard_, kPositionLimit);
            if (!search_.done()) return;
            // Recurses one level at most, since tryingExtra_ is now set.
            Settle();
            return;
        }
        helps = "Shuffle";
        car = -1;
        message = "No winning line from here. Try " + helps + ".";
        phase = Phase::Ready;
        return;
    }
    car = a.car >= 0 && a.car < int(carIndex_.size()) ? carIndex_[size_t(a.car)] : -1;
    if (car < 0) {
        // Only a car still in its garage could go (never, at a quiet moment).
        kind = rules::Hint::Kind::NoWin;
        helps = "Shuffle";
        message = "No winning line from here. Try " + helps + ".";
    } else {
        message = a.kind == rules::Hint::Kind::Proven
                      ? "This car leads to a win."
                      : "A guess: no win found in time. This car does not lose at once.";
    }
    phase = Phase::Ready;
}

bool HintBooster::Show(bool byPress) {
    if (!HasCar() || !play.level) return false;
    Car* c = car < int(play.level->carsSpawn.size()) ? play.level->carsSpawn[size_t(car)] : nullptr;
    if (!c) return false;
    phase = Phase::Showing;
    // If the press comes while frame_ is 7, this stores 8; the next Update counts to 8 and ignores
    // that press, and from 9 on a press cancels. -1 never matches.
    shownFrame_ = byPress ? frame_ + 1 : -1;  // this frame's Update runs after the press
    shown_ = c;
    engine::Transform* body = c->model ? c->model : c->transform();
    shownScale_ = body->localScale();
    pulse_ = engine::Tweens::Scale(body, shownScale_ * 1.15f, 0.35f)
                 .SetEase(engine::Ease::InOutSine)
                 .Loops(-1, engine::LoopType::Yoyo);
    TutManager* tut = TutManager::Instance;
    if (tut && tut->hand && !tut->isGuiding()) {
        tut->hand->SetPosition(c->transform()->position() + kHandOffset);
        tut->hand->gameObject()->SetActive(true);
    }
    return true;
}

void HintBooster::StopShowing() {
    if (!shown_) return;
    // Killed before the scale is restored, or the tween could overwrite it.
    pulse_.Kill();
    engine::Transform* body = shown_->model ? shown_->model : shown_->transform();
    body->SetLocalScale(shownScale_);
    shown_ = nullptr;
    TutManager* tut = TutManager::Instance;
    if (tut && tut->hand && !tut->isGuiding()) tut->hand->gameObject()->SetActive(false);
}

void HintBooster::Cancel() {
    StopShowing();
    // Leaving Searching is what stops the search: Update steps it in no other phase.
    phase = Phase::Idle;
}
