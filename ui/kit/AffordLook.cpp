/*
 * Compares the stored coin balance with the price each frame and hands a changed answer to Apply,
 * which sets the colour and the pulse together.
 */
#include "ui/kit/AffordLook.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Image.h"
#include "game/PrefKeys.h"
#include "ui/kit/ButtonEffect.h"

engine::Vec3 AffordLook::Greyed(engine::Vec3 c) {
    const float grey = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
    const float v = 0.5f + grey * 0.2f;  // 0.5..0.7: white text keeps its contrast
    return {v, v, v + 0.04f};
}

void AffordLook::OnEnable() {
    Update();
}

void AffordLook::Update() {
    const bool disabled = engine::Prefs::GetInt(PrefKeys::coin) < price;
    // The colour is compared as well, so an image recoloured elsewhere is put right even while the
    // answer stays the same.
    if (disabled != disabled_ || (image && image->color != (disabled ? Greyed(color) : color)))
        Apply(disabled);
}

void AffordLook::Apply(bool disabled) {
    disabled_ = disabled;
    if (image) image->color = disabled ? Greyed(color) : color;
    // A button that cannot be paid for does not beckon.
    if (auto* effect = gameObject()->GetComponent<ButtonEffect>()) effect->SetPulsing(!disabled);
}
