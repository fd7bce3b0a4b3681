/*
 * Pays out coins as icons that fly to the money counter. ClaimMoney starts the Claim routine,
 * which spawns one coin per loop, and each coin then runs its own Fly to a scattered point and on
 * to the icon. The balance grows in Land, share by share, as coins arrive. The caller's callback
 * follows a fixed wait and is not triggered by the last landing.
 */
#include "ui/MoneyClaimFx.h"

#include <utility>

#include "engine/core/ObjectPool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "ui/sound/AudioAssistan.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// UI objects move by their anchored position (a coin is pinned at the
// canvas's top-left corner, so that is its canvas position): one 0..1 tween
// carries the ease.
engine::TweenRef MoveOnCanvas(engine::RectTransform* rt, Vec2 to, float duration) {
    // Read when the move is created, so a second move must be created only after the first has
    // ended.
    const Vec2 from = rt->anchoredPosition;
    return engine::Tweens::Value(
        0, 1, duration, [rt, from, to](float t) { rt->anchoredPosition = from + (to - from) * t; },
        rt, rt->gameObject());
}

}  // namespace

Vec3 MoneyClaimFx::CanvasPosition(const engine::Transform* t) {
    if (!t) return Vec3(0);
    const auto* rt = t->gameObject()->GetComponent<engine::RectTransform>();
    if (!rt) return t->position();
    const Vec2 c = rt->CanvasRect().center();
    return Vec3(c.x, c.y, 0);
}

void MoneyClaimFx::ClaimMoney(int amount, engine::Transform* spawn, int loops, float delay,
                              std::function<void()> callback) {
    // How far the requested spawn point lies from the default one; it moves the start and the
    // scatter area alike, and is zero without a spawn.
    const Vec3 shift = spawn ? CanvasPosition(spawn) - CanvasPosition(spawnTrans) : Vec3(0);
    StartRoutine(Claim(amount, shift, loops, delay, std::move(callback)));
}

engine::Routine MoneyClaimFx::Claim(int amount, Vec3 shift, int loops, float delay,
                                    std::function<void()> callback) {
    if (loops < 1) loops = 1;
    // The last coin carries the remainder: 10 in 3 loops gives 3, 3 and 4, so the shares add up to
    // the amount.
    const int share = amount / loops, rest = amount % loops;
    for (int i = 0; i < loops; ++i) {
        SpawnMoney(i == loops - 1 ? share + rest : share, shift);
        co_await engine::Wait(delay);
    }
    // A flight takes 0.5 + 0.1 + 0.4 = 1 second, so the last coin has normally landed before the
    // callback runs.
    co_await engine::Wait(1.5f);
    if (callback) callback();
}

void MoneyClaimFx::CalculateSpawnBounds() {
    _maxRdPos = CanvasPosition(maxRdTrans);
    _minRdPos = CanvasPosition(minRdTrans);
}

void MoneyClaimFx::SpawnMoney(int value, Vec3 shift) {
    CalculateSpawnBounds();
    Vec3 r;
    r.x = scatter_.Range(_minRdPos.x, _maxRdPos.x);
    r.y = scatter_.Range(_minRdPos.y, _maxRdPos.y);
    r.z = scatter_.Range(_minRdPos.z, _maxRdPos.z);
    engine::SceneObject* coin =
        engine::Pool::Spawn(moneyIconPrefab, Vec3(0), engine::Identity(), transform());
    if (!coin) return;
    auto* rt = coin->GetComponent<engine::RectTransform>();
    if (!rt) {
        engine::Pool::Despawn(coin);
        return;
    }
    // Counted only after the early returns above; Land takes it back.
    ++inFlight_;
    const Vec3 start = CanvasPosition(spawnTrans) + shift;
    rt->anchoredPosition = Vec2(start.x, start.y);
    coin->transform().SetLocalScale(Vec3(0));
    engine::Tweens::Scale(&coin->transform(), Vec3(1), 0.3f).SetEase(engine::Ease::OutExpo);
    const Vec3 scatter = shift + r;
    // The flight runs on the coin, so it ends with the coin.
    rt->StartSequence(Fly(rt, Vec2(scatter.x, scatter.y), value));
}

engine::Routine MoneyClaimFx::Fly(engine::RectTransform* rt, Vec2 scatter, int value) {
    if (!co_await MoveOnCanvas(rt, scatter, 0.5f).SetEase(engine::Ease::OutExpo)) co_return;
    // Read after the scatter move, so a layout change in the meantime is taken into account.
    const Vec3 icon = CanvasPosition(moneyIcon);
    if (!co_await MoveOnCanvas(rt, Vec2(icon.x, icon.y), 0.4f)
             .SetEase(engine::Ease::InSine)
             .Delay(0.1f))
        co_return;
    Land(value);
    engine::SceneObject* coin = rt->gameObject();
    if (co_await engine::Tweens::Scale(&coin->transform(), Vec3(0), 0.1f))
        engine::Pool::Despawn(coin);
}

void MoneyClaimFx::Land(int value) {
    --inFlight_;
    if (moneyIcon) {
        // Coins can land while the icon is still pulsing; the running tween is ended first so that
        // two do not scale it at once.
        engine::Tweens::Kill(moneyIcon);
        // The coin landing is this object's child, so this object is active.
        StartSequence(PulseIcon());
    }
    if (GameManager::Instance) GameManager::Instance->AddCoin(value);
    if (AudioAssistan* a = AudioAssistan::Instance) a->Shot(a->addcoin, 1);
}

engine::Routine MoneyClaimFx::PulseIcon() {
    engine::Transform* icon = moneyIcon;
    // Shrinks back only if the growth ran to its end; a pulse cut short by the next landing leaves
    // the icon to the new one.
    if (co_await engine::Tweens::Scale(icon, Vec3(1.1f), 0.05f))
        engine::Tweens::Scale(icon, Vec3(1), 0.05f);
}
