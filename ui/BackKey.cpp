/*
 * Turns one back press into a click on the close button of whatever blocks the screen, or into the
 * quit question. Press asks TopmostPopup for the frontmost blocking graphic, and CloseButtonIn
 * then searches beneath it for a button to press. Nothing is cached, so a press acts on the scene
 * as it stands.
 */
#include "ui/BackKey.h"

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "ui/QuitPopup.h"

BackKey* BackKey::Instance = nullptr;

namespace {

bool CoversCanvas(const engine::RectTransform& rt) {
    const engine::Rect r = rt.CanvasRect();
    const engine::Rect full = engine::Canvas::ReferenceRect();
    // One unit of slack per edge: on a canvas spanning 0 to 1000, a rect from 1 to 999 still
    // covers it.
    return r.x <= full.x + 1 && r.y <= full.y + 1 && r.x + r.width >= full.x + full.width - 1 &&
           r.y + r.height >= full.y + full.height - 1;
}

engine::Button* CloseButtonIn(engine::SceneObject* o) {
    if (!o->activeSelf()) return nullptr;
    // Parent before children, depth first. A match whose button is not interactable does not end
    // the search.
    if (o->name() == "closeButton" || o->GetComponent<BackKeyAnswer>())
        if (auto* b = o->GetComponent<engine::Button>(); b && b->interactable) return b;
    for (engine::Transform* child : o->transform().children())
        if (engine::Button* b = CloseButtonIn(child->gameObject())) return b;
    return nullptr;
}

}  // namespace

engine::SceneObject* BackKey::TopmostPopup(engine::UISystem& ui) {
    const std::vector<engine::Graphic*>& list = ui.DrawList();
    // Walked from the end, because what is drawn last lies in front.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        engine::Graphic* g = *it;
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        if (const engine::RectTransform* rt = g->rectTransform(); rt && CoversCanvas(*rt))
            return g->gameObject();
    }
    return nullptr;
}

void BackKey::Press() {
    if (engine::SceneObject* popup = TopmostPopup(engine::Engine::Current().ui()))
        if (engine::Button* close = CloseButtonIn(popup)) {
            close->OnPointerClick({});
            return;
        }
    // Also reached when the popup has no usable close button.
    if (quitPopup && !quitPopup->gameObject()->activeSelf()) quitPopup->Show();
}
