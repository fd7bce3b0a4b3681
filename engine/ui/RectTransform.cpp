/*
 * Works out where a UI object lands in canvas space. CanvasRect and CanvasScale both rely on
 * Resolve, which climbs through ParentRect to the topmost rect, then lays out each level inside
 * its parent and chains the scales on the way back. Placements are recomputed on every call, so a
 * changed anchor or size shows at once; only component lookups are kept.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::SetPinned(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::SetStretched(float inset) {
    anchorMin = Vec2(0);
    anchorMax = Vec2(1);
    pivot = Vec2(0.5f);
    anchoredPosition = Vec2(0);
    // An inset of 10 in a 1080-wide parent gives 1080 - 20 = 1060, centred, so the left edge is at
    // 10.
    sizeDelta = Vec2(-2 * inset);
}

bool RectTransform::OnCanvas() const {
    const SceneObject* o = gameObject();
    if (cachedOwnComponents_ != o->components().size()) {
        cachedOwnComponents_ = o->components().size();
        cachedOnCanvas_ = o->GetComponent<Canvas>() != nullptr;
    }
    return cachedOnCanvas_;
}

const RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = transform()->parent();
    if (!parent) return nullptr;
    const SceneObject* po = parent->gameObject();
    if (!parentCached_ || cachedParent_ != parent ||
        cachedParentComponents_ != po->components().size()) {
        parentCached_ = true;
        cachedParent_ = parent;
        cachedParentComponents_ = po->components().size();
        cachedParentRect_ = po->GetComponent<RectTransform>();
        cachedParentIsCanvas_ = po->GetComponent<Canvas>() != nullptr;
    }
    if (cachedParentRect_) return cachedParentRect_;
    // Null makes Resolve lay out in the whole reference rect.
    if (cachedParentIsCanvas_) return nullptr;
    // A plain object between UI objects: look further up (rare, so not cached).
    for (const Transform* t = parent->parent(); t; t = t->parent()) {
        const SceneObject* o = t->gameObject();
        if (const RectTransform* rt = o->GetComponent<RectTransform>()) return rt;
        if (o->GetComponent<Canvas>()) return nullptr;
    }
    return nullptr;
}

RectTransform::Placement RectTransform::Resolve() const {
    Placement me;
    if (OnCanvas()) {
        me.layout = Canvas::ReferenceRect();
        return me;
    }
    Placement parent;
    parent.layout = Canvas::ReferenceRect();
    if (const RectTransform* p = ParentRect()) parent = p->Resolve();
    // Only the layout rect is swapped; the parent's scale and offset still apply.
    if (inSafeArea && Engine::HasCurrent()) parent.layout = Engine::Current().ui().SafeRect();

    const Vec2 pmin = parent.layout.min();
    const Vec2 psize = parent.layout.size();
    const Vec2 aMin = pmin + anchorMin * psize;
    const Vec2 aMax = pmin + anchorMax * psize;
    const Vec2 size = (aMax - aMin) + sizeDelta;
    // With the default fields in a 1080 x 1920 parent, the pivot point is (540, 960) and the
    // corner (490, 910).
    const Vec2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition;
    const Vec2 min = pivotPoint - size * pivot;
    me.layout = {min.x, min.y, size.x, size.y};

    // Own content space -> parent content space scales about the pivot; chain
    // that onto the parent's map to canvas space.
    const Vec3 ls = transform()->localScale();
    const Vec2 s(ls.x, ls.y);
    me.scale = parent.scale * s;
    // Keeps the pivot fixed: at scale 2 with the pivot at x = 540 under an unscaled parent, the
    // offset is -540, so 490 maps to 440.
    me.offset = parent.scale * (pivotPoint - s * pivotPoint) + parent.offset;
    return me;
}

Rect RectTransform::CanvasRect() const {
    const Placement p = Resolve();
    const Vec2 a = p.layout.min() * p.scale + p.offset;
    const Vec2 b = p.layout.max() * p.scale + p.offset;
    // A negative scale swaps the corners; sorting them keeps the size from going negative, which
    // Rect::Contains needs.
    const Vec2 lo = glm::min(a, b);
    const Vec2 hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::CanvasScale() const {
    return Resolve().scale;
}

}  // namespace engine
