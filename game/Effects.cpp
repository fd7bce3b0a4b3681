/*
 * Small components for spawned objects: two start their effect from OnEnable, so it begins afresh
 * at each enabling, and one copies the main camera's rotation at each Update.
 */
#include "game/Effects.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ParticleEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "engine/input/Camera.h"

void EffectAutoPlay::OnEnable() {
    for (const auto& c : gameObject()->components())
        if (auto* fx = dynamic_cast<engine::ParticleEffect*>(c.get())) fx->Play();
    // Only direct children are searched; an effect nested deeper is not started here.
    for (engine::Transform* child : transform()->children())
        if (auto* fx = child->gameObject()->GetComponent<engine::ParticleEffect>()) fx->Play();
}

void CoinLift::OnEnable() {
    engine::Vec3 p = transform()->position();
    // A reused coin would still have the full size its last tween reached.
    transform()->SetLocalScale(engine::Vec3(0.2f));
    engine::Tweens::Move(transform(), p + engine::Vec3(0, rise, 0), duration)
        .SetEase(engine::Ease::OutQuad);
    engine::Tweens::Scale(transform(), engine::Vec3(1), 0.25f).SetEase(engine::Ease::OutBack);
}

void FaceCamera::Update() {
    if (engine::Camera* cam = engine::Camera::main())
        transform()->SetRotation(cam->transform()->rotation());
}
