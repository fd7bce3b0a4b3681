#pragma once
// Builds the win popup (its card, the multiplier meter with the swinging
// arrow, the two ways to take the reward) and the coin-fly layer over the
// whole play screen, with the pool template of a flying coin.
#include "game/ConfigAssets.h"

namespace engine {
class Transform;
}  // namespace engine

class WinPopup;
class MoneyClaimFx;

/// The popup under `canvas`, inactive; its moneyClaimFx is set by BuildMoneyClaimFx.
WinPopup* BuildWinPopupUi(engine::Transform* canvas, const CoinSO& coins);

/// The coin-fly layer, to be built after every popup so coins fly over them;
/// coins land on `coinIcon`. Registers the "MoneyIcon" template in the
/// current engine's pool.
MoneyClaimFx* BuildMoneyClaimFx(engine::Transform* canvas, engine::Transform* coinIcon,
                                WinPopup* popup);
