#pragma once
// The dim shown while the VIP booster waits for a car: it covers the whole
// picture, HUD included, and the cars the booster may lift are drawn above
// it (VipOverlay marks them); a line over the dim says what to do.
class GameManager;
class Level;
namespace engine {
class Transform;
}

/// Builds the dim ("blurTop") and its line ("blurBot"), inactive, under the
/// play screen's canvas: after the HUD, so it dims it, before the popups.
void BuildVipOverlay(engine::Transform* canvas);
/// Hands the pieces built under `canvas` to the controller as its blurTop and
/// blurBot, and the board whose cars stay bright to the dim.
void ConnectVipOverlay(engine::Transform* canvas, GameManager* game, Level* level);
