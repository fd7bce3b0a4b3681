/*
 * Drives component routines through an engine whose time moves only when a test calls Advance or
 * Frame. Each test builds a Fixture, starts a coroutine of Runner on it, steps the engine and then
 * reads stamps, the vector the coroutine bodies write to. The bodies take the time from
 * Engine::Current(), so they depend on the fixture's engine being the current one while it is
 * stepped. Frame runs one frame of the given length, while Advance covers a span in many frames,
 * so wake times are checked to within one frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_routines {

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Entries in stamps are either unscaled times or plain marker numbers, depending on the routine
// that wrote them.
struct Runner : Component {
    std::vector<double> stamps;
    // The awaiter is taken by value, so the coroutine frame holds its own copy across the
    // suspension.
    Routine WaitThenStamp(WaitAwaiter w) {
        co_await w;
        // Unscaled time still moves at timeScale 0, so one expected value serves the scaled and
        // unscaled cases alike.
        stamps.push_back(Engine::Current().time().unscaledTime);
    }
    Routine StampTwice() {
        co_await Wait(0.1f);
        stamps.push_back(Engine::Current().time().unscaledTime);
        co_await NextFrame();
        stamps.push_back(Engine::Current().time().unscaledTime);
    }
    Routine StopsItself() {
        stamps.push_back(1);
        // Called while this very routine is running: the body carries on to the next co_await and
        // is not resumed after it.
        StopAllRoutines();
        co_await Wait(0.1f);
        stamps.push_back(2);  // never reached
    }
    Routine WaitThenMark(float seconds, double mark) {
        co_await Wait(seconds);
        stamps.push_back(mark);
    }
    Routine StartsAnother() {
        // The inner wait of 0.05 ends before the outer 0.1, so a time is stamped first and -1
        // second.
        StartRoutine(WaitThenStamp(Wait(0.05f)));
        co_await Wait(0.1f);
        stamps.push_back(-1);
    }
};

// The constructor body uses engine, which is a member and so already built by then. The runner
// pointer is good only as long as that engine.
struct Fixture {
    Engine engine;
    Runner* runner;
    Fixture() { runner = engine.scene().CreateObject("runner")->AddComponent<Runner>(); }
};
}  // namespace

TEST(Routines, ResumeOnFirstFrameAtOrAfterWakeOnEachClock) {
    struct Case {
        const char* name;
        WaitAwaiter wait;
        float timeScale;
        bool resumes;
    };
    // The half speed row waits 0.25 game seconds at scale 0.5, which is 0.5 unscaled seconds, so
    // each row that resumes does so at about 0.5.
    const Case cases[] = {
        {"game time", Wait(0.5f), 1, true},
        {"game time frozen", Wait(0.5f), 0, false},
        {"unscaled ignores the scale", WaitUnscaled(0.5f), 0, true},
        {"realtime ignores the scale", WaitRealtime(0.5f), 0, true},
        {"half speed takes twice as long", Wait(0.25f), 0.5f, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.engine.time().timeScale = c.timeScale;
        f.runner->StartRoutine(f.runner->WaitThenStamp(c.wait));
        // At half speed 0.45 s is 0.225 game seconds, still short of 0.25; the further 0.1 s
        // brings it to 0.275.
        f.engine.Advance(0.45f);
        EXPECT_TRUE(f.runner->stamps.empty()) << c.name;
        f.engine.Advance(0.1f);  // one frame of slack
        EXPECT_EQ(f.runner->stamps.size(), c.resumes ? 1u : 0u) << c.name;
        // The frozen case leaves stamps empty, so there is no first element to read.
        if (c.resumes) {
            // A routine wakes on the first frame at or after its time, hence up to one frame late;
            // 1e-6 covers rounding.
            EXPECT_NEAR(f.runner->stamps[0], 0.5, kFrame + 1e-6) << c.name;
        }
    }
}

TEST(Routines, NextFrameAndNeverTheSameFrame) {
    Fixture f;
    f.runner->StartRoutine(f.runner->StampTwice());
    f.engine.Advance(0.2f);
    ASSERT_EQ(f.runner->stamps.size(), 2u);
    EXPECT_NEAR(f.runner->stamps[1] - f.runner->stamps[0], kFrame, 1e-5);

    Fixture g;
    g.runner->StartRoutine(g.runner->WaitThenStamp(Wait(0)));
    EXPECT_TRUE(g.runner->stamps.empty()) << "Wait(0) resumes on the next frame, not at once";
    g.engine.Frame(kFrame);
    EXPECT_EQ(g.runner->stamps.size(), 1u);
}

// Slots freed by earlier routines are reused last-freed first; routines due
// in one frame must still resume in the order they were started, or a level
// would play differently after another one.
TEST(Routines, DueInOneFrameTheyResumeInTheOrderStarted) {
    Fixture f;
    for (int i = 0; i < 4; ++i) f.runner->StartRoutine(f.runner->WaitThenMark(0.01f, -1));
    f.engine.Advance(0.1f);  // all four slots are free again
    // Drops the four -1 marks of the warm-up round, leaving only the second round to compare.
    f.runner->stamps.clear();
    // If slots were freed as 0, 1, 2, 3 they are handed out as 3, 2, 1, 0, and resuming by slot
    // number would give the marks 3, 2, 1, 0.
    for (int i = 0; i < 4; ++i) f.runner->StartRoutine(f.runner->WaitThenMark(0.25f, i));
    f.engine.Advance(0.3f);
    EXPECT_EQ(f.runner->stamps, (std::vector<double>{0, 1, 2, 3}));
}

TEST(Routines, StoppingFromOutsideAndFromInside) {
    Fixture f;
    f.runner->StartRoutine(f.runner->WaitThenStamp(Wait(0.1f)));
    RoutineHandle h = f.runner->StartRoutine(f.runner->WaitThenStamp(Wait(0.1f)));
    f.runner->StopRoutine(h);
    // Read without stepping a frame: the stopped routine leaves the count at once, and its twin
    // stays.
    EXPECT_EQ(f.engine.routines().ActiveCount(), 1u);
    f.runner->StopAllRoutines();
    f.engine.Advance(0.2f);
    EXPECT_TRUE(f.runner->stamps.empty());
    EXPECT_EQ(f.engine.routines().ActiveCount(), 0u);

    f.runner->StartRoutine(f.runner->StopsItself());
    f.engine.Advance(0.3f);
    EXPECT_EQ(f.runner->stamps, (std::vector<double>{1}));
    EXPECT_EQ(f.engine.routines().ActiveCount(), 0u);
}

TEST(Routines, StartFromInsideAnotherAndDeactivationStops) {
    Fixture f;
    f.runner->StartRoutine(f.runner->StartsAnother());
    f.engine.Advance(0.2f);
    ASSERT_EQ(f.runner->stamps.size(), 2u);
    EXPECT_NEAR(f.runner->stamps[0], 0.05, kFrame + 1e-6);
    EXPECT_EQ(f.runner->stamps[1], -1);

    f.runner->stamps.clear();
    f.runner->StartRoutine(f.runner->WaitThenStamp(Wait(0.1f)));
    f.runner->gameObject()->SetActive(false);
    f.engine.Advance(0.2f);
    EXPECT_TRUE(f.runner->stamps.empty()) << "deactivating an object stops its routines";
}

TEST(Routines, NothingStartsOnAnObjectThatIsNotActive) {
    // The object is switched off either itself or only through its parent; both must refuse a
    // start.
    for (bool parentOff : {false, true}) {
        Fixture f;
        SceneObject* object = f.runner->gameObject();
        if (parentOff) {
            SceneObject* parent = f.engine.scene().CreateObject("parent");
            object->transform().SetParent(&parent->transform());
            parent->SetActive(false);
        } else {
            object->SetActive(false);
        }
        int calls = 0;
        // Captures from here on, so the three refused calls below account for the three lines
        // expected.
        log::Capture log;
        // StopsItself stamps before its first wait, so even a body run only up to its first
        // suspension would show in stamps.
        EXPECT_FALSE(f.runner->StartRoutine(f.runner->StopsItself()).valid()) << parentOff;
        f.runner->StartRoutine(f.runner->WaitThenStamp(NextFrame()));
        f.runner->Invoke(0.1f, [&calls] { ++calls; });
        EXPECT_EQ(f.engine.routines().ActiveCount(), 0u) << parentOff;
        f.engine.Advance(0.5f);
        EXPECT_TRUE(f.runner->stamps.empty()) << parentOff << ": the body never runs";
        EXPECT_EQ(calls, 0) << parentOff;
        EXPECT_EQ(log.lines.size(), 3u) << parentOff;
        EXPECT_TRUE(log.Contains("runner")) << "the warning names the object";
    }
}

TEST(Routines, InvokeCallsOnceAfterDelay) {
    Fixture f;
    int calls = 0;
    f.runner->Invoke(0.3f, [&calls] { ++calls; });
    f.engine.Advance(0.28f);
    EXPECT_EQ(calls, 0);
    // The total is 0.33 s, more than one frame past the 0.3 s delay, which ends by 0.317 at the
    // latest.
    f.engine.Advance(0.05f);
    EXPECT_EQ(calls, 1);
    f.engine.Advance(1.0f);
    EXPECT_EQ(calls, 1);
    f.runner->Invoke(0.1f, [&calls] { ++calls; });
    f.runner->StopAllRoutines();
    f.engine.Advance(0.2f);
    EXPECT_EQ(calls, 1) << "StopAllRoutines cancels delayed calls";
}

}  // namespace test_routines
