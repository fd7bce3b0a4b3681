/*
 * Checks the two components that start visual effects. An Animator maps trigger names to callbacks
 * and remembers the last trigger and how many were set. A ParticleEffect draws nothing here: it
 * only notes whether it is playing, how often it was played and the game time of the last start.
 */
#include <gtest/gtest.h>

#include "engine/core/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/ParticleEffect.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

TEST(Animator, TriggerRunsItsBoundAnimation) {
    Engine engine;
    auto* animator = engine.scene().CreateObject("car")->AddComponent<Animator>();
    int wobbles = 0, bounces = 0;
    animator->Bind("Wobble", [&] { ++wobbles; });
    animator->Bind("Bounce", [&] { ++bounces; });
    EXPECT_EQ(animator->lastTrigger(), "");
    animator->SetTrigger("Wobble");
    animator->SetTrigger("Wobble");
    EXPECT_EQ(wobbles, 2);
    EXPECT_EQ(bounces, 0);
    EXPECT_EQ(animator->lastTrigger(), "Wobble");
    EXPECT_EQ(animator->triggerCount(), 2);
}

// A trigger with no callback runs nothing, yet still updates the name and the count.
TEST(Animator, UnboundTriggerIsRecordedOnly) {
    Engine engine;
    auto* animator = engine.scene().CreateObject("passenger")->AddComponent<Animator>();
    int runs = 0;
    animator->Bind("Run", [&] { ++runs; });
    animator->SetTrigger("Sit");
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(animator->lastTrigger(), "Sit");
    EXPECT_EQ(animator->triggerCount(), 1);
}

TEST(Animator, BindingAgainReplacesEvenFromInsideTheAnimation) {
    Engine engine;
    auto* animator = engine.scene().CreateObject("car")->AddComponent<Animator>();
    int first = 0, second = 0;
    // The callback replaces itself while it is running, then adds eight more bindings so the
    // animator's storage is likely to grow under it. The first SetTrigger must finish the old
    // callback; the second runs the new one, so each count ends at 1.
    animator->Bind("Hit", [&] {
        ++first;
        animator->Bind("Hit", [&] { ++second; });
        for (int i = 0; i < 8; ++i) animator->Bind("Other" + std::to_string(i), [] {});
    });
    animator->SetTrigger("Hit");
    animator->SetTrigger("Hit");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(ParticleEffect, PlayRecordsTheGameTimeItStarted) {
    Engine engine;
    auto* effect = engine.scene().CreateObject("smoke")->AddComponent<ParticleEffect>();
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_EQ(effect->playCount(), 0);

    engine.Advance(0.5f);
    effect->Play();
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_DOUBLE_EQ(effect->startTime(), engine.time().time);
    // Rules out a start time and clock that agree only because both are still zero.
    EXPECT_GT(effect->startTime(), 0.4);

    engine.time().timeScale = 0;  // a popup freezes game time
    engine.Advance(0.5f);
    effect->Stop();
    EXPECT_FALSE(effect->isPlaying());
    const double frozen = engine.time().time;
    effect->Play();
    // Half a second of frozen frames adds nothing to the start time.
    EXPECT_DOUBLE_EQ(effect->startTime(), frozen);
    // Stop leaves the play count alone.
    EXPECT_EQ(effect->playCount(), 2);
}

}  // namespace
