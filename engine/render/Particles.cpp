/*
 * Turns an emitter's style, seed and elapsed time into sprites, without keeping any state between
 * calls. EmitParticles picks a generator by style name; the generator works out position, size,
 * colour and alpha directly from the elapsed seconds, appends the sprites to the caller's list and
 * returns how many it added. Differences between particles come from Hash01, keyed by seed,
 * particle index and a salt that keeps the properties independent. ParticleDuration reports the
 * same lifetimes at which the burst generators stop emitting.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// Deterministic per-particle randomness in [0, 1).
float Hash01(std::uint32_t seed, std::uint32_t i, std::uint32_t salt) {
    // Unsigned arithmetic wraps, so overflow is well defined and equal inputs give equal bits.
    std::uint32_t h = seed * 0x9E3779B1u ^ (i + 0x7F4A7C15u) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1.0 is
    // not reached.
    return float(h >> 8) * (1.0f / 16777216.0f);
}

// Fast at first, then slowing: t = 0.5 already gives 0.75. Past t = 1 the curve would fall again,
// so callers keep t within 0 to 1.
float EaseOut(float t) {
    return 1 - (1 - t) * (1 - t);
}

constexpr float kSmokeInterval = 0.09f, kSmokeLife = 0.8f;
constexpr float kConfettiLife = 1.6f, kTapLife = 0.45f, kCollideLife = 0.45f;

int Smoke(const ParticleEmitter& e, std::vector<SpriteInstance>& out) {
    const Vec3 back = e.rotation * Vec3(0, 0, -1), side = e.rotation * kRight;
    // A puff's index fixes its birth time, so it keeps the same random drift, size and spin from
    // frame to frame. At 1 s the newest index is floor(1 / 0.09) = 11.
    const int newest = int(std::floor(e.elapsed / kSmokeInterval));
    // ceil(0.8 / 0.09) is 9, so the loop tries ten candidates, newest first, and the age test
    // drops the expired ones. At 1 s, index 2 is 0.82 s old and is skipped, while index 3 is 0.73
    // s old and is drawn.
    const int alive = int(std::ceil(kSmokeLife / kSmokeInterval));
    int n = 0;
    for (int k = 0; k <= alive; ++k) {
        int index = newest - k;
        if (index < 0) break;
        float age = e.elapsed - float(index) * kSmokeInterval;
        if (age < 0 || age > kSmokeLife) continue;
        float t = age / kSmokeLife;
        auto u = std::uint32_t(index);
        Vec3 drift = back * 0.6f + kUp * 0.45f + side * (Hash01(e.seed, u, 1) - 0.5f) * 0.5f;
        Vec3 p = e.position + drift * (age * 1.3f * e.scale);
        float size = (0.2f + 0.55f * EaseOut(t)) * e.scale * (0.8f + 0.4f * Hash01(e.seed, u, 2));
        // The last factor fades a puff in over its first 0.06 s, so that it does not pop into
        // view.
        float alpha = 0.7f * std::pow(1 - t, 1.5f) * std::min(1.0f, age / 0.06f);
        out.push_back({Vec4(p, size), Vec4(0.95f, 0.96f, 0.98f, alpha),
                       Vec4(kSpritePuff, Hash01(e.seed, u, 3) * 6.28f, 1, 0)});
        ++n;
    }
    return n;
}

int Confetti(const ParticleEmitter& e, std::vector<SpriteInstance>& out) {
    static const Vec3 kColors[] = {{0.98f, 0.32f, 0.32f}, {1.0f, 0.83f, 0.2f},
                                   {0.3f, 0.62f, 1.0f},   {0.36f, 0.86f, 0.46f},
                                   {1.0f, 0.5f, 0.8f},    {0.66f, 0.46f, 0.98f}};
    const float t = e.elapsed;
    if (t > kConfettiLife) return 0;
    int n = 0;
    for (std::uint32_t i = 0; i < 40; ++i) {
        float a = Hash01(e.seed, i, 1) * 6.2832f, spread = 1.2f + 2.2f * Hash01(e.seed, i, 2);
        Vec3 v0 =
            Vec3(std::cos(a) * spread, 4.0f + 2.5f * Hash01(e.seed, i, 3), std::sin(a) * spread);
        // Air drag slows the burst; pieces then flutter down slowly.
        float travel = (1 - std::exp(-2.5f * t)) / 2.5f;
        // travel is the integral of exp(-2.5 t), so drag limits the throw to v0 / 2.5, while the t
        // squared term keeps pulling the piece down.
        Vec3 p = e.position + (v0 * travel - kUp * (1.6f * t * t)) * e.scale;
        float spin = Hash01(e.seed, i, 4) * 6.28f + t * (5 + 8 * Hash01(e.seed, i, 5));
        float flip = 0.35f + 0.65f * std::abs(std::cos(t * (6 + 6 * Hash01(e.seed, i, 6))));
        // Full alpha until 1.2 s, then a straight fade to 0 at 1.6 s; at 1.4 s it is 0.5.
        float alpha = 1 - std::clamp((t - (kConfettiLife - 0.4f)) / 0.4f, 0.0f, 1.0f);
        out.push_back({Vec4(p, 0.16f * e.scale), Vec4(kColors[i % 6], alpha),
                       Vec4(kSpriteRect, spin, 0.55f * flip, 0)});
        ++n;
    }
    return n;
}

int Tap(const ParticleEmitter& e, const CameraView& cam, std::vector<SpriteInstance>& out) {
    const float t = e.elapsed / kTapLife;
    if (t > 1) return 0;
    // A tap sits at the near plane: push it a little further along the view ray
    // (same spot on screen) and size it by screen height, not world units.
    Vec3 p = e.position;
    Vec3 toP = p - cam.position;
    float dist = glm::dot(toP, cam.forward());
    float minDist = cam.nearClip * 2;
    if (dist < minDist && !cam.orthographic) {
        // Scaling the offset by minDist / dist keeps the ray and sets the depth: with near 0.1 and
        // dist 0.1 the factor is 2 and the depth 0.2. The floor on the divisor prevents a division
        // by zero.
        p = cam.position + toP * (minDist / std::max(dist, 1e-4f));
        dist = minDist;
    }
    // Height of the view at the sprite's depth; in an orthographic view it does not depend on
    // distance.
    float screen = cam.orthographic ? cam.orthographicSize * 2
                                    : 2 * dist * std::tan(cam.fovYDegrees * kDeg2Rad * 0.5f);
    float s = screen * 0.09f * e.scale;
    int n = 0;
    out.push_back({Vec4(p, s * (0.35f + 0.75f * EaseOut(t))), Vec4(1, 1, 1, 0.9f * (1 - t)),
                   Vec4(kSpriteRing, 0, 1, 0)});
    ++n;
    // The second ring runs on its own clock, 0.08 s late; until then the clamp holds t2 at 0 and
    // the test below skips it.
    float t2 = std::clamp((e.elapsed - 0.08f) / kTapLife, 0.0f, 1.0f);
    if (t2 > 0 && t2 < 1) {
        out.push_back({Vec4(p, s * (0.2f + 0.5f * EaseOut(t2))), Vec4(1, 1, 1, 0.6f * (1 - t2)),
                       Vec4(kSpriteRing, 0, 1, 0)});
        ++n;
    }
    if (t < 0.35f) {
        out.push_back(
            {Vec4(p, s * 0.3f), Vec4(1, 1, 1, 0.7f * (1 - t / 0.35f)), Vec4(kSpriteDisc, 0, 1, 0)});
        ++n;
    }
    return n;
}

int Collide(const ParticleEmitter& e, const CameraView& cam, std::vector<SpriteInstance>& out) {
    const float t = e.elapsed / kCollideLife;
    if (t > 1) return 0;
    const Vec3 right = cam.right(), up = cam.up();
    int n = 0;
    out.push_back({Vec4(e.position, (0.5f + 0.5f * EaseOut(t)) * e.scale),
                   Vec4(1, 0.97f, 0.85f, 0.85f * (1 - t) * (1 - t)), Vec4(kSpriteDisc, 0, 1, 0)});
    ++n;
    for (std::uint32_t i = 0; i < 8; ++i) {
        // Rays are 45 degrees apart and the jitter stays below 0.06 of a turn, about 21.6 degrees,
        // so neighbours cannot meet or swap places.
        float a = (float(i) / 8 + 0.06f * Hash01(e.seed, i, 1)) * 6.2832f;
        Vec3 dir = right * std::cos(a) + up * std::sin(a);
        Vec3 p = e.position + dir * ((0.2f + 0.75f * EaseOut(t)) * e.scale);
        Vec3 color = i % 2 ? Vec3(1, 1, 1) : Vec3(1, 0.84f, 0.25f);
        out.push_back({Vec4(p, (0.3f * (1 - t) + 0.06f) * e.scale), Vec4(color, 1 - t * t),
                       Vec4(kSpriteStar, a, 1, 0)});
        ++n;
    }
    return n;
}

}  // namespace

// An unknown style gets the collide lifetime because EmitParticles draws it with Collide; a new
// style needs a branch in both functions.
float ParticleDuration(std::string_view style) {
    if (style == "smoke") return -1;
    if (style == "confetti") return kConfettiLife;
    if (style == "tap") return kTapLife;
    return kCollideLife;
}

int EmitParticles(const ParticleEmitter& e, const CameraView& camera,
                  std::vector<SpriteInstance>& out) {
    if (e.elapsed < 0) return 0;
    if (e.style == "smoke") return Smoke(e, out);
    if (e.style == "confetti") return Confetti(e, out);
    if (e.style == "tap") return Tap(e, camera, out);
    return Collide(e, camera, out);  // "collide" and any other burst
}

}  // namespace engine::render
