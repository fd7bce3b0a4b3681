#pragma once
// The coin-fly effect of the win popup: coin icons burst out of a spawn
// point, scatter, fly to the top bar's coin icon and each credits its share
// of the reward as it lands, so the balance on screen counts up coin by coin.
//
// Everything here lives on the UI canvas: a "world position" is the centre of
// an object's rect in canvas space (reference pixels, y down). Coins are children
// of this component's object, which must cover the whole canvas.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/platform/Random.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class MoneyClaimFx : public engine::Component {
  public:
    // ---- Built by BuildWinPopup (ui/WinPopupUi), never written after. ----
    /// The target icon; it pulses when a coin lands.
    engine::Transform* moneyIcon = nullptr;
    /// The reference spawn point, and the two corners of the scatter box around it.
    engine::Transform* spawnTrans = nullptr;
    engine::Transform* minRdTrans = nullptr;
    engine::Transform* maxRdTrans = nullptr;
    /// The pool template of one flying coin (a UI image).
    std::string moneyIconPrefab = "MoneyIcon";
    /// The scatter box in canvas space, measured at each ClaimMoney.
    engine::Vec3 _minRdPos{0};
    engine::Vec3 _maxRdPos{0};

    /// `loops` coins, one every `delay` seconds, burst out at `spawn` (at
    /// spawnTrans when null) and together credit exactly `amount`: each is
    /// worth amount / loops, the last one also the rest. `callback` runs 1.5 s
    /// after the last coin was spawned. All on the scaled game clock.
    void ClaimMoney(int amount, engine::Transform* spawn, int loops, float delay,
                    std::function<void()> callback);

    /// Coins spawned and not yet landed.
    int coinsInFlight() const { return inFlight_; }

    /// The canvas-space centre of a UI object, as (x, y, 0).
    static engine::Vec3 CanvasPosition(const engine::Transform* t);

  private:
    engine::Routine Claim(int amount, engine::Vec3 shift, int loops, float delay,
                          std::function<void()> callback);
    void SpawnMoney(int value, engine::Vec3 shift);
    /// One coin out to its scatter point (0.5 s), after 0.1 s to the icon (0.4 s),
    /// lands, then shrinks back to the pool (0.1 s). Runs on the coin.
    engine::Routine Fly(engine::RectTransform* rt, engine::Vec2 scatter, int value);
    void CalculateSpawnBounds();
    /// Credits the coin's share and pulses the icon.
    void Land(int value);
    engine::Routine PulseIcon();

    int inFlight_ = 0;
    // The scatter is cosmetic: its own stream keeps the game's draws (colours,
    // shuffles) the same whether or not a win paid coins before them.
    engine::Random scatter_{7};
};
