#pragma once
// Builds the play scene "GamePlay" from the authored layout and assets.
//
// Order matters and is the scene's lifecycle contract: each object is built
// inactive, configured, then activated, so its Awake sees its authored values;
// the play screen wakes before the controller (which writes to it), the
// material lookup before any car is set up, and the controller last. Every
// Start runs at the first frame, and the controller's Start builds the level.
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "game/GameManager.h"

namespace engine {
class Engine;
class Camera;
}  // namespace engine

struct AssetCatalog;
struct SceneLayout;
class SoundBank;
class SlotManager;
class PassengerManager;
class RoadManager;
class PlayScreen;
class TutManager;

/// The managers the builder made, valid for the scene's life.
struct GamePlay {
    GameManager* game = nullptr;
    Level* level = nullptr;
    SlotManager* slots = nullptr;
    PassengerManager* queue = nullptr;
    RoadManager* roads = nullptr;
    PlayScreen* screen = nullptr;
    TutManager* tut = nullptr;
    engine::Camera* camera = nullptr;
};

/// Builds the scene into `engine`. `assets`, `layout` and `sounds` must outlive it.
engine::Result<GamePlay> BuildGamePlayScene(engine::Engine& engine, const AssetCatalog& assets,
                                            const SceneLayout& layout, const SoundBank& sounds);
