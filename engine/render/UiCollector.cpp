/*
 * Converts the UI's graphics one by one, in draw order, into commands of a UiDrawList. A box goes
 * from canvas to screen pixels through CanvasToScreen and then to framebuffer pixels through toFb.
 * Font sizes and corner radii have no axis of their own, so they use the single factor unitScale.
 * Images become rects or dims and Texts become text items; other graphics add nothing. Commands
 * are only appended, so the caller clears the list between frames.
 */
#include "engine/render/UiCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine::render {

namespace {
UiFill ToFill(FillMethod m) {
    switch (m) {
        case FillMethod::Horizontal:
            return UiFill::Horizontal;
        case FillMethod::Vertical:
            return UiFill::Vertical;
        case FillMethod::Radial:
            return UiFill::Radial360;
        // There is no default label, so a compiler that warns about unhandled enum values points
        // here when a method is added.
        case FillMethod::None:
            break;
    }
    return UiFill::None;
}

HAlign ToAlign(TextAlignment a) {
    switch (a) {
        case TextAlignment::Left:
            return HAlign::Left;
        case TextAlignment::Right:
            return HAlign::Right;
        case TextAlignment::Center:
            break;
    }
    return HAlign::Center;
}
}  // namespace

void CollectUi(UISystem& ui, int screenWidth, int screenHeight, int fbWidth, int fbHeight,
               const UiCollectSettings& settings, UiDrawList& out) {
    // The screen size is a divisor below, so an empty screen leaves the list untouched.
    if (screenWidth <= 0 || screenHeight <= 0) return;
    const Vec2 toFb(float(fbWidth) / float(screenWidth), float(fbHeight) / float(screenHeight));
    const Rect screen = ui.screenRect();
    // Canvas units -> framebuffer pixels, for sizes (font size, corner radius).
    const Vec2 unit = screen.size() / Canvas::ReferenceRect().size() * toFb;
    // Factors of 1.5 across and 2 down give 1.5, so corners stay round and sizes follow the
    // tighter axis.
    const float unitScale = std::min(unit.x, unit.y);

    for (Graphic* g : ui.DrawList()) {
        if (!g || !g->isActiveAndEnabled() || g->alpha() <= 0.002f) continue;
        const RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        const Rect r = ui.CanvasToScreen(rt->CanvasRect());
        const Vec4 rect(r.x * toFb.x, r.y * toFb.y, r.width * toFb.x, r.height * toFb.y);
        if (rect.z <= 0 || rect.w <= 0) continue;
        const Vec2 scale = rt->CanvasScale();

        if (const auto* img = dynamic_cast<const Image*>(g)) {
            Vec3 color = img->color;
            if (const auto* b = img->gameObject()->GetComponent<Button>();
                b && b->pressed() && b->interactable)
                color *= settings.pressedShade;
            UiRect ur;
            ur.rect = rect;
            ur.color = Vec4(color, img->alpha());
            // A mirrored object has a negative scale, hence the absolute values; the smaller axis
            // keeps the radius within a squashed box.
            ur.radius =
                img->cornerRadius * unitScale * std::min(std::abs(scale.x), std::abs(scale.y));
            ur.fill = ToFill(img->fillMethod);
            ur.fillAmount = img->fillAmount();
            // An image turned about z (a swinging pointer) turns about its pivot.
            const float turn = img->transform()->localEulerAngles().z;
            if (std::abs(turn) > 1e-4f) {
                const float a = glm::radians(turn), c = std::cos(a), s = std::sin(a);
                const Vec2 pivot(rect.x + rect.z * rt->pivot.x, rect.y + rect.w * rt->pivot.y);
                const Vec2 d = Vec2(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f) - pivot;
                // A UiRect turns about its own centre, so the centre is moved to where a turn
                // about the pivot would carry it. With y running down, the sine signs are swapped
                // from the usual form: a quarter turn takes a centre 10 pixels right of the pivot
                // to 10 pixels above it.
                const Vec2 centre = pivot + Vec2(d.x * c + d.y * s, -d.x * s + d.y * c);
                ur.rect.x = centre.x - rect.z * 0.5f;
                ur.rect.y = centre.y - rect.w * 0.5f;
                ur.rotation = a;
            }
            if (img->dim)
                out.AddDim(ur);
            else
                out.AddRect(ur);
        } else if (const auto* txt = dynamic_cast<const Text*>(g)) {
            if (txt->text.empty()) continue;
            UiTextStyle st;
            st.rect = rect;
            st.color = Vec4(txt->color, txt->alpha());
            st.size = txt->fontSize * unitScale * std::abs(scale.y);
            st.font = txt->bold ? kFontBold : kFontRegular;
            st.hAlign = ToAlign(txt->alignment);
            st.vAlign = VAlign::Middle;
            st.wrap = txt->wrap;
            out.AddText(txt->text, st);
        }
    }
}

}  // namespace engine::render
