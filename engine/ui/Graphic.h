#pragma once
// Something the UI draws: a colour and alpha over the rect of the object's
// RectTransform. Drawing happens elsewhere, from UISystem::DrawList().
//
// A graphic with raycastTarget takes pointer presses over its rect and keeps
// them from reaching what lies below, even at alpha 0 (an invisible blocker
// is a graphic with alpha 0).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
  public:
    Vec3 color{1};
    bool raycastTarget = true;

    float alpha() const { return alpha_; }
    /// Clamped to [0, 1], so eases that overshoot never make it invalid.
    void SetAlpha(float a);

    /// The object's RectTransform, or null when it has none (then the graphic
    /// is neither drawn nor hit).
    RectTransform* rectTransform() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    float alpha_ = 1;
    mutable RectTransform* rect_ = nullptr;
};

}  // namespace engine
