#include "ui/kit/ButtonEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "engine/ui/Button.h"
#include "ui/sound/AudioAssistan.h"

using engine::Ease;
using engine::Vec3;

namespace {
constexpr float kPressScale = 1.1f;
constexpr float kPressTime = 0.15f;
constexpr float kPulseScale = 1.06f;
constexpr float kPulseTime = 1.0f;
}  // namespace

void ButtonEffect::Start() {
    _button = gameObject()->GetComponent<engine::Button>();
    if (_button) _button->AddListener([this] { OnClick(); });
}

void ButtonEffect::OnEnable() {
    if (hasEffect) Pulse();
}

void ButtonEffect::OnDisable() {
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale(Vec3(1));
}

void ButtonEffect::Pulse() {
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale(Vec3(1));
    engine::Tweens::Scale(transform(), Vec3(kPulseScale), kPulseTime)
        .SetEase(Ease::Linear)
        .Loops(-1, engine::LoopType::Yoyo)
        .Unscaled();
}

void ButtonEffect::OnClick() {
    if (AudioAssistan* a = AudioAssistan::Instance) a->Shot(a->clickButton, 1);
    // The pop takes over from the pulse (an earlier pop's run wakes on false and
    // stops), and the pulse starts again once it is done.
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale(Vec3(1));
    // A click that hid its own button (a close button) leaves it at rest.
    if (gameObject()->activeInHierarchy()) StartSequence(Pop());
}

engine::Routine ButtonEffect::Pop() {
    engine::Transform* t = transform();
    if (!co_await engine::Tweens::Scale(t, Vec3(kPressScale), kPressTime)
             .SetEase(Ease::OutBack)
             .Unscaled())
        co_return;
    if (!co_await engine::Tweens::Scale(t, Vec3(1), kPressTime).SetEase(Ease::OutBack).Unscaled())
        co_return;
    if (hasEffect) Pulse();
}
