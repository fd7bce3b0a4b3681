#pragma once
// Procedural particle looks, animated purely from the time since Play: the
// renderer keeps no particle state, so a replay draws the same frames.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"

namespace engine::render {

struct ParticleEmitter {
    std::string_view style;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float scale = 1;
    /// Seconds since Play (game time).
    float elapsed = 0;
    std::uint32_t seed = 1;
};

/// How long a burst style lasts; smoke loops while playing (returns a negative value).
float ParticleDuration(std::string_view style);

/// Appends the sprites of an effect at `elapsed`; returns how many.
int EmitParticles(const ParticleEmitter& e, const CameraView& camera,
                  std::vector<SpriteInstance>& out);

}  // namespace engine::render
