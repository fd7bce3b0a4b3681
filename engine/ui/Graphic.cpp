#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Graphic::SetAlpha(float a) {
    alpha_ = std::clamp(a, 0.0f, 1.0f);
}

RectTransform* Graphic::rectTransform() const {
    // Components are never removed, so once found it stays valid.
    if (!rect_) rect_ = gameObject()->GetComponent<RectTransform>();
    return rect_;
}

// The draw list only holds active graphics: any change of that makes it stale.
void Graphic::OnEnable() {
    Engine::Current().ui().MarkDirty();
}
void Graphic::OnDisable() {
    Engine::Current().ui().MarkDirty();
}
void Graphic::OnDestroy() {
    Engine::Current().ui().MarkDirty();
}

}  // namespace engine
