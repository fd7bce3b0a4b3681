// Routines that await tweens and wakes, and when a routine first resumes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// The same three-step trip written as a callback chain and as a routine.
struct Trip : Component {
    std::vector<int> steps;  // the frame of each step's end
    bool lastResult = true;

    void Chained() {
        Transform* t = transform();
        Tweens::MoveX(t, 2, 0.1f).SetEase(Ease::Linear).OnComplete([this, t] {
            steps.push_back(Frame());
            Tweens::Rotate(t, Euler(0, 90, 0), 0).OnComplete([this, t] {
                steps.push_back(Frame());
                Tweens::MoveX(t, 5, 0.25f).SetEase(Ease::Linear).OnComplete([this] {
                    steps.push_back(Frame());
                });
            });
        });
    }
    Routine Straight() {
        Transform* t = transform();
        co_await Tweens::MoveX(t, 2, 0.1f).SetEase(Ease::Linear);
        steps.push_back(Frame());
        co_await Tweens::Rotate(t, Euler(0, 90, 0), 0);
        steps.push_back(Frame());
        lastResult = co_await Tweens::MoveX(t, 5, 0.25f).SetEase(Ease::Linear);
        steps.push_back(Frame());
    }
    Routine AwaitFinished(TweenRef tween) {
        lastResult = co_await tween;
        steps.push_back(Frame());
    }
    Routine AwaitWake(bool* woken) {
        RoutineHandle self = Engine::Current().routines().Current();
        if (woken == nullptr) Engine::Current().routines().Wake(self, true, true);  // at once
        lastResult = co_await WaitForWake();
        steps.push_back(Frame());
    }
    static int Frame() { return int(Engine::Current().time().frameCount); }
};

// Starts a routine from its own Update, once.
struct StartsInUpdate : Component {
    int startedIn = -1, resumedIn = -1;
    void Update() override {
        if (startedIn >= 0) return;
        startedIn = int(Engine::Current().time().frameCount);
        StartRoutine(Resume());
    }
    Routine Resume() {
        co_await Wait(0);
        resumedIn = int(Engine::Current().time().frameCount);
    }
};

struct Fixture {
    Engine engine;
    Trip* chained;
    Trip* straight;
    Fixture() {
        chained = engine.scene().CreateObject("chained")->AddComponent<Trip>();
        straight = engine.scene().CreateObject("straight")->AddComponent<Trip>();
    }
};
}  // namespace

// The routine moves exactly as the callback chain: every step in the same
// frame, the same position after every frame.
TEST(AwaitTween, RoutineMatchesTheCallbackChainFrameByFrame) {
    Fixture f;
    f.chained->Chained();
    f.straight->StartRoutine(f.straight->Straight());
    for (int i = 0; i < 40; ++i) {
        f.engine.Frame(kFrame);
        ASSERT_EQ(f.straight->transform()->position(), f.chained->transform()->position())
            << "frame " << i;
        ASSERT_EQ(f.straight->steps, f.chained->steps) << "frame " << i;
    }
    EXPECT_EQ(f.straight->steps.size(), 3u);
    EXPECT_TRUE(f.straight->lastResult) << "a completed tween gives true";
    EXPECT_EQ(f.engine.routines().ActiveCount(), 0u);
}

TEST(AwaitTween, KilledGivesFalseNextFrameAndDespawnStopsTheRoutine) {
    Fixture f;
    TweenRef move = Tweens::MoveX(f.straight->transform(), 3, 1);
    f.straight->StartRoutine(f.straight->AwaitFinished(move));
    f.engine.Advance(0.1f);
    Tweens::Kill(f.straight->transform());
    EXPECT_TRUE(f.straight->steps.empty()) << "a kill never resumes at once";
    const int killedIn = Trip::Frame();
    f.engine.Frame(kFrame);
    ASSERT_EQ(f.straight->steps.size(), 1u);
    EXPECT_EQ(f.straight->steps[0], killedIn + 1);
    EXPECT_FALSE(f.straight->lastResult);

    // Not running any more: false at once, without suspending.
    f.straight->steps.clear();
    f.straight->lastResult = true;
    f.straight->StartRoutine(f.straight->AwaitFinished(move));
    EXPECT_EQ(f.straight->steps.size(), 1u);
    EXPECT_FALSE(f.straight->lastResult);

    // A despawn kills the tween and stops the routine before it resumes.
    Engine& e = f.engine;
    e.pool().Register("car", [](SceneObject& root) { root.AddComponent<Trip>(); });
    SceneObject* car = Pool::Spawn("car", {0, 0, 0}, Identity());
    Trip* trip = car->GetComponent<Trip>();
    trip->StartRoutine(trip->Straight());
    e.Advance(0.05f);
    Pool::Despawn(car);
    e.Advance(0.5f);
    EXPECT_TRUE(trip->steps.empty());
    EXPECT_EQ(e.routines().ActiveCount(), 0u);
}

TEST(AwaitTween, WakeAtOnceLaterAndStale) {
    Fixture f;
    // Woken before it suspended (a callback called at once): goes straight on.
    f.straight->StartRoutine(f.straight->AwaitWake(nullptr));
    EXPECT_EQ(f.straight->steps.size(), 1u);
    EXPECT_TRUE(f.straight->lastResult);

    // Woken later: resumes inside Wake.
    bool woken = false;
    f.straight->steps.clear();
    RoutineHandle h = f.straight->StartRoutine(f.straight->AwaitWake(&woken));
    f.engine.Advance(0.5f);
    EXPECT_TRUE(f.straight->steps.empty()) << "only a wake ends the wait";
    f.engine.routines().Wake(h, false, true);
    EXPECT_EQ(f.straight->steps.size(), 1u);
    EXPECT_FALSE(f.straight->lastResult);
    f.engine.routines().Wake(h, true, true);  // stale: ignored
    EXPECT_EQ(f.straight->steps.size(), 1u);
}

// Update runs before the routine pass: a routine started there must still
// wait for the next frame.
TEST(Routines, StartedInsideUpdateNeverResumesInTheSameFrame) {
    Engine engine;
    auto* c = engine.scene().CreateObject("starter")->AddComponent<StartsInUpdate>();
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    ASSERT_GE(c->startedIn, 0);
    EXPECT_EQ(c->resumedIn, c->startedIn + 1);
}

namespace {
struct Order : Component {
    std::vector<int>* log = nullptr;
    Routine Stamp(int id) {
        co_await Wait(0.1f);
        log->push_back(id);
    }
    Routine Slide() { co_await Tweens::MoveX(transform(), 1, 5); }
};
}  // namespace

// Timed routines due together resume in the order they were started, whether
// or not a sequence started in between: sequences never shift that order.
TEST(AwaitTween, SequencesLeaveTheOrderOfTimedRoutinesAlone) {
    for (bool withSequence : {false, true}) {
        Engine engine;
        std::vector<int> log;
        Order* o = engine.scene().CreateObject("order")->AddComponent<Order>();
        o->log = &log;
        RoutineHandle first = o->StartRoutine(o->Stamp(1));
        o->StartRoutine(o->Stamp(2));
        o->StopRoutine(first);
        if (withSequence) o->StartSequence(o->Slide());
        o->StartRoutine(o->Stamp(3));  // takes the first one's slot, yet goes after 2
        engine.Advance(0.2f);
        EXPECT_EQ(log, (std::vector<int>{2, 3})) << withSequence;
    }
}
