#pragma once
// Rect layout for UI objects, in canvas space (origin top-left, y down,
// reference pixels). Like the usual anchor model, with y down:
//   - anchorMin / anchorMax are fractions of the parent rect, (0, 0) being its
//     top-left corner and (1, 1) its bottom-right;
//   - pivot is a fraction of this rect ((0.5, 0.5) = centre);
//   - anchoredPosition is the pivot's offset from the anchor point (the point
//     between the anchors picked by the pivot), y down;
//   - sizeDelta is this rect's size minus the span of the anchors.
// The parent rect is the nearest ancestor's RectTransform; a RectTransform on
// a Canvas object, or one with no RectTransform above it, lays out in the
// whole reference rect.
//
// The object's Transform local scale (x, y) scales the rect and its subtree
// about the pivot, so popups can be scaled with the ordinary tweens. The
// Transform's position is not used by the UI; an Image whose own local
// rotation turns about z is drawn turned about its pivot (counter-clockwise
// on screen for a positive angle), its children and hit rect unturned.
#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0};
    Vec2 sizeDelta{100, 100};
    /// Lays out in the canvas's safe area (UISystem::SafeRect) instead of the
    /// parent rect: for a direct child of a canvas that holds the HUD.
    bool inSafeArea = false;

    /// Anchors at one point of the parent (min = max = `anchor`), pivot there too,
    /// with a fixed size: the common "pinned widget" setup.
    void SetPinned(Vec2 anchor, Vec2 position, Vec2 size);
    /// Stretches over the parent rect, inset by `inset` on every side.
    void SetStretched(float inset = 0);

    /// The rect as drawn, in canvas space: laid out in its parent and scaled
    /// by the local scales of itself and its ancestors.
    Rect CanvasRect() const;
    /// The combined local scale of this object and its ancestors up to the
    /// canvas (for text size and corner radius).
    Vec2 CanvasScale() const;

  private:
    struct Placement {
        Rect layout;    // in the parent's content space, before this object's scale
        Vec2 scale{1};  // content space -> canvas space: p * scale + offset
        Vec2 offset{0};
    };
    Placement Resolve() const;
    const RectTransform* ParentRect() const;
    bool OnCanvas() const;

    // GetComponent lookups are cached; components are never removed, so a
    // changed component count or parent is the only reason to look again.
    mutable const Transform* cachedParent_ = nullptr;
    mutable std::size_t cachedParentComponents_ = 0;
    mutable const RectTransform* cachedParentRect_ = nullptr;
    mutable bool cachedParentIsCanvas_ = false;
    mutable bool parentCached_ = false;
    mutable std::size_t cachedOwnComponents_ = 0;
    mutable bool cachedOnCanvas_ = false;
};

}  // namespace engine
