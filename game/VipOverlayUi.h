#pragma once
// The dim shown while the VIP booster waits for a car: it covers the top of
// the screen (bar, queue, slots), the booster row and the grass beside the
// board, leaving the board with its cars bright, and a line says what to do.
class GameManager;
namespace engine {
class Transform;
}

/// Builds the overlay's pieces (inactive) under the play screen's canvas and
/// hands them to the controller as its blurTop and blurBot.
void BuildVipOverlay(engine::Transform* canvas, GameManager* game);
