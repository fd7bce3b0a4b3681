/*
 * Checks the easing formulas, the tween system that moves transforms over time, and the keyed
 * curve that can replace an ease. Tweens are started through static calls that name no engine, so
 * each fixture's tweens are started before the next fixture is built. Advance or Frame then moves
 * them, and the tests read the transform, the completion count and the number of active tweens.
 * Several cases change tweens from within a completion callback, while the system is still in its
 * pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_tweens {

using namespace engine;

TEST(Ease, EndPointsMidpointsAndOvershoot) {
    const float pi = 3.14159265f;
    struct Case {
        Ease ease;
        float mid;  // value at t = 0.5 from the standard formula
    };
    // For OutBounce, t = 0.5 falls in the second arc: 0.5 - 0.54545 = -0.04545, squared and times
    // 7.5625 is 0.015625, plus 0.75 gives 0.765625. The two Back rows leave the 0 to 1 range, at
    // about -0.088 and 1.088.
    const Case cases[] = {
        {Ease::Linear, 0.5f},
        {Ease::InSine, 1 - std::cos(pi / 4)},
        {Ease::OutSine, std::sin(pi / 4)},
        {Ease::InOutSine, 0.5f},
        {Ease::InQuad, 0.25f},
        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f},
        {Ease::OutCubic, 0.875f},
        {Ease::InExpo, std::pow(2.f, -5.f)},
        {Ease::OutExpo, 1 - std::pow(2.f, -5.f)},
        {Ease::InBack, 2.70158f * 0.125f - 1.70158f * 0.25f},
        {Ease::OutBack, 1 + 2.70158f * -0.125f + 1.70158f * 0.25f},
        {Ease::OutBounce, 7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.f) + 0.75f},
    };
    for (const Case& c : cases) {
        // The bare exponential formula gives 2^-10, about 0.001, at t = 0, so the end points have
        // to be exact by special handling.
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0), 0) << int(c.ease);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 1), 1) << int(c.ease);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.mid, 1e-5f) << int(c.ease);
    }
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 100.f));
    EXPECT_NEAR(peak, 1.1f, 0.005f) << "the standard 1.70158 overshoot peaks near 10%";
}

namespace {
// The object and its transform belong to the scene, so both pointers are good only as long as the
// engine member.
struct Fixture {
    Engine engine;
    SceneObject* obj;
    Transform* t;
    Fixture() {
        obj = engine.scene().CreateObject("obj");
        t = &obj->transform();
    }
};
}  // namespace

TEST(Tweens, MoveWithEaseDelayAndCompletion) {
    Fixture f;
    int done = 0;
    Tweens::Move(f.t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).Delay(0.5f).OnComplete([&done] {
        ++done;
    });
    // Uses up the delay alone, so the target has not moved yet.
    f.engine.Advance(0.5f);
    EXPECT_NEAR(f.t->position().x, 0, 1e-4f);
    f.engine.Advance(0.5f);
    // Halfway through the one second move. One frame is worth 10 / 60 = 0.17, which the tolerance
    // of 0.2 covers.
    EXPECT_NEAR(f.t->position().x, 5, 0.2f);
    f.engine.Advance(0.55f);
    // The last step lands on the end value itself, not on whatever the frame time adds up to.
    EXPECT_FLOAT_EQ(f.t->position().x, 10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(f.engine.tweens().ActiveCount(), 0u);
}

TEST(Tweens, YoyoRestartEndlessAndUnscaled) {
    Fixture f;
    Tweens::MoveX(f.t, 4, 0.5f).SetEase(Ease::Linear).Loops(2, LoopType::Yoyo);
    f.engine.Advance(0.5f);
    // The first of two half-second cycles ends here; a frame is worth 4 / 30 = 0.13.
    EXPECT_NEAR(f.t->position().x, 4, 0.15f);
    f.engine.Advance(0.55f);
    EXPECT_FLOAT_EQ(f.t->position().x, 0) << "two yoyo cycles end where they began";

    Fixture g;
    auto r = Tweens::Scale(g.t, {2, 2, 2}, 0.2f).Loops(-1, LoopType::Restart);
    // Long enough for 25 cycles of 0.2 s.
    g.engine.Advance(5.0f);
    EXPECT_TRUE(r.IsActive()) << "endless loops never complete";

    Fixture h;
    h.engine.time().timeScale = 0;
    Tweens::MoveX(h.t, 1, 0.2f);
    Tweens::Value(
        0, 1, 0.2f, [](float) {}, nullptr, nullptr);
    // Axis 1 is y, so this tween shares its target with the frozen one on x without either
    // disturbing the other.
    auto u = h.engine.tweens().MoveAxis(h.t, 1, 3, 0.2f);
    u.Unscaled();
    h.engine.Advance(0.3f);
    EXPECT_FLOAT_EQ(h.t->position().x, 0) << "scaled tweens freeze at timeScale 0";
    EXPECT_FLOAT_EQ(h.t->position().y, 3) << "unscaled tweens run on";
}

TEST(Tweens, KillWithAndWithoutCompleteAndFromOwnCallback) {
    Fixture f;
    int done = 0;
    Tweens::Move(f.t, {1, 0, 0}, 1).OnComplete([&done] { ++done; });
    f.engine.Advance(0.1f);
    // Returns how many tweens were stopped. The target stays where it was, and the completion
    // isn't called.
    EXPECT_EQ(Tweens::Kill(f.t), 1);
    float x = f.t->position().x;
    f.engine.Advance(1.0f);
    EXPECT_FLOAT_EQ(f.t->position().x, x);
    EXPECT_EQ(done, 0);

    Tweens::Move(f.t, {7, 0, 0}, 1).OnComplete([&done] { ++done; });
    // With true the target jumps to the end and the completion runs inside this call; no frame is
    // stepped before the checks.
    Tweens::Kill(f.t, true);
    EXPECT_FLOAT_EQ(f.t->position().x, 7);
    EXPECT_EQ(done, 1);

    // A completion that kills its own target's tweens and starts a new one.
    Transform* t = f.t;
    Tweens::Scale(t, {2, 2, 2}, 0.5f);
    Tweens::MoveX(t, 3, 0.1f).OnComplete([t, &done] {
        // Kills by target while the finishing tween's own callback is running, so that tween and
        // the scale tween are both touched in the middle of a pass.
        Tweens::Kill(t);
        Tweens::MoveX(t, -3, 0.1f).OnComplete([&done] { done += 10; });
    });
    f.engine.Advance(0.5f);
    // The 1 from the earlier kill plus 10 from the inner completion. The two moves take 0.1 s each
    // and fit in the 0.5 s.
    EXPECT_EQ(done, 11);
    EXPECT_FLOAT_EQ(f.t->position().x, -3);
    EXPECT_LT(f.t->localScale().x, 2.f) << "the scale tween was killed by the callback";
}

// Whatever slot a callback's tween takes (a freed one ahead of the pass, or a
// new one), it first moves in the next frame, by exactly one frame.
TEST(Tweens, StartedFromCallbackFirstRunsNextFrame) {
    const int freedAhead[] = {0, 1, 2};
    for (int freed : freedAhead) {
        Fixture f;
        Transform* t = f.t;
        // With no duration it completes in the first frame. The follow-up goes from 3 to 63 in one
        // second, which is 1 unit per frame at 60 frames a second.
        Tweens::MoveX(t, 3, 0).OnComplete(
            [t] { Tweens::MoveX(t, 63, 1).SetEase(Ease::Linear); });  // slot 0
        SceneObject* other = f.engine.scene().CreateObject("other");
        for (int k = 0; k < freed; ++k) Tweens::MoveX(&other->transform(), 1, 5);
        Tweens::Kill(&other->transform());  // slots 1.. are free for the callback
        f.engine.Frame(1.0f / 60);
        // A follow-up that already ran in this frame's pass would show 4 here, and 5 after the
        // next.
        EXPECT_FLOAT_EQ(t->position().x, 3) << freed << " free slots";
        f.engine.Frame(1.0f / 60);
        EXPECT_NEAR(t->position().x, 4, 1e-4f) << freed << " free slots";
    }
}

TEST(Tweens, DespawnedTargetNeverRunsAgain) {
    Engine engine;
    engine.pool().Register("thing", [](SceneObject& root) {
        engine::Engine::Current().scene().CreateObject("child", &root.transform());
    });
    SceneObject* o = Pool::Spawn("thing", {0, 0, 0}, Identity());
    // The tween sits on a child, so despawning the root has to stop tweens down the whole
    // hierarchy.
    Transform* child = o->transform().GetChild(0);
    int done = 0;
    Tweens::Move(child, {5, 0, 0}, 1).OnComplete([&done] { ++done; });
    engine.Advance(0.2f);
    Pool::Despawn(o);
    // Read after the despawn, so only movement from then on counts.
    Vec3 p = child->position();
    engine.Advance(2.0f);
    EXPECT_EQ(child->position(), p);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(engine.tweens().ActiveCount(), 0u);
}

TEST(Curve, HermiteThroughKeys) {
    Curve c = Curve::EaseInOut();
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
    // With flat ends the curve is 3t^2 - 2t^3, which is 0.028 at 0.1.
    EXPECT_LT(c.Evaluate(0.1f), 0.1f) << "flat start";
    EXPECT_FLOAT_EQ(c.Evaluate(2), 1) << "holds the last key";
    Fixture f;
    // The tween is given the curve's address. c is declared before the fixture and so outlives the
    // engine that uses it.
    Tweens::MoveX(f.t, 10, 1).SetCurve(&c);
    f.engine.Advance(0.5f);
    // The curve is steepest in the middle, at 1.5 times linear speed, so a frame is worth 10 * 1.5
    // / 60 = 0.25.
    EXPECT_NEAR(f.t->position().x, 5, 0.3f);
}

}  // namespace test_tweens
