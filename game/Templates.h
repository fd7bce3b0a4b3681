#pragma once
// Registers the object pool's templates: the car of each size, the passenger,
// garages, the belt, coins, emoji and effects. Each builder makes the object
// hierarchy from the authored values in the asset catalog.
#include "engine/core/ObjectPool.h"

struct AssetCatalog;
class SoundBank;

void RegisterTemplates(engine::ObjectPool& pool, const AssetCatalog& assets,
                       const SoundBank& sounds);
