#pragma once
// Registers the object pool's templates: the car of each size, the passenger,
// garages, the belt, coins, emoji and effects. Each builder makes the object
// hierarchy from the authored values in the asset catalog.
#include "engine/core/ObjectPool.h"

struct AssetCatalog;
class SoundBank;

/// Once per engine, before anything is spawned (the play scene's builder, the icon tool);
/// `assets` and `sounds` must outlive the pool.
void RegisterTemplates(engine::ObjectPool& pool, const AssetCatalog& assets,
                       const SoundBank& sounds);
