/*
 * Keeps the enabled canvases, maps between screen pixels and canvas space, and builds the list of
 * graphics used for drawing and hit tests. DrawList calls Rebuild when the list is dirty or the
 * frame has changed; Rebuild sorts the root canvases and Collect walks each tree depth first.
 * RaycastAll goes through the same list backwards, so hits agree with what is drawn on top. The
 * canvas size follows from the screen rect, and the scale and safe area follow from both.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
bool DrawsBefore(const Canvas* a, const Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return a->serial() < b->serial();
}
}  // namespace

UISystem::UISystem() {
    canvases_.reserve(16);
    ordered_.reserve(16);
    drawList_.reserve(256);
}

UISystem::~UISystem() {
    // A canvas may outlive the system; its Leave must then find null instead of calling into a
    // destroyed object.
    for (Canvas* c : canvases_) c->system_ = nullptr;
}

void UISystem::Add(Canvas* c) {
    assert(!c->system_ && "Canvas added twice: remove it before adding it again");
    c->system_ = this;
    canvases_.push_back(c);
    dirty_ = true;
}

void UISystem::Remove(Canvas* c) {
    if (c->system_ != this) return;
    auto it = std::find(canvases_.begin(), canvases_.end(), c);
    // Filling the gap with the last entry changes the order, which is harmless because Rebuild
    // sorts.
    if (it != canvases_.end()) {
        *it = canvases_.back();
        canvases_.pop_back();
    }
    c->system_ = nullptr;
    dirty_ = true;
}

void UISystem::SetScreenRect(Rect pixels) {
    screenRect_ = pixels;
    wholeScreen_ = false;
}

void UISystem::UseWholeScreen() {
    wholeScreen_ = true;
}

Rect UISystem::screenRect() const {
    if (!wholeScreen_) return screenRect_;
    const Screen& s = Engine::Current().screen();
    return {0, 0, float(s.width), float(s.height)};
}

Vec2 UISystem::canvasSize() const {
    const Rect r = screenRect();
    const float w = Canvas::kReferenceWidth, h = Canvas::kReferenceHeight;
    // An empty screen rect would divide by zero below.
    if (r.width <= 0 || r.height <= 0) return {w, h};
    // Taller than the reference: keep its width; wider: keep its height.
    if (r.width * h <= r.height * w) return {w, w * r.height / r.width};
    // A 1920 x 1080 screen gets a canvas about 3413 wide and 1920 tall.
    return {h * r.width / r.height, h};
}

float UISystem::scale() const {
    const Rect r = screenRect();
    return r.width / canvasSize().x;
}

Rect UISystem::SafeRect() const {
    const Vec2 size = canvasSize();
    const float s = scale();
    if (s <= 0) return {0, 0, size.x, size.y};
    // Insets are pixels in the order top, right, bottom, left, held in x, y, z, w; negative ones
    // count as 0. On a 1080 x 2340 screen, top 100 and bottom 60 leave {0, 100, 1080, 2180}.
    const Vec4 in = glm::max(safeInsets_, Vec4(0)) / s;
    const float w = std::max(size.x - in.y - in.w, 0.0f);
    const float h = std::max(size.y - in.x - in.z, 0.0f);
    return {in.w, in.x, w, h};
}

Vec2 UISystem::ScreenToCanvas(Vec2 screen) const {
    const Rect r = screenRect();
    // A collapsed screen rect shows no UI: map every point far away.
    if (r.width <= 0 || r.height <= 0) return Vec2(-1e30f);
    // Scale factor first: on a reference-sized screen it is exactly 1.
    return (screen - r.min()) * (canvasSize() / r.size());
}

Vec2 UISystem::CanvasToScreen(Vec2 canvas) const {
    const Rect r = screenRect();
    return r.min() + canvas * (r.size() / canvasSize());
}

Rect UISystem::CanvasToScreen(Rect canvas) const {
    const Vec2 a = CanvasToScreen(canvas.min());
    const Vec2 b = CanvasToScreen(canvas.max());
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

const std::vector<Graphic*>& UISystem::DrawList() {
    const std::uint64_t frame = Engine::HasCurrent() ? Engine::Current().time().frameCount : 0;
    if (dirty_ || frame != builtFrame_) {
        Rebuild();
        dirty_ = false;
        builtFrame_ = frame;
    }
    return drawList_;
}

void UISystem::Rebuild() {
    ordered_.clear();
    // Nested canvases are left out because Collect reaches their graphics through the outer tree.
    for (Canvas* c : canvases_)
        if (c->isRoot()) ordered_.push_back(c);
    // Insertion sort: allocation-free and there are only a few canvases.
    for (size_t i = 1; i < ordered_.size(); ++i) {
        Canvas* v = ordered_[i];
        size_t j = i;
        for (; j > 0 && DrawsBefore(v, ordered_[j - 1]); --j) ordered_[j] = ordered_[j - 1];
        ordered_[j] = v;
    }
    drawList_.clear();
    for (Canvas* c : ordered_) Collect(c->gameObject());
}

void UISystem::Collect(SceneObject* o) {
    if (!o->activeInHierarchy()) return;
    const auto& components = o->components();
    // This pass must finish before any graphic is added, since the canvas may come after a graphic
    // in the component list.
    for (const auto& c : components) {
        const auto* canvas = dynamic_cast<const Canvas*>(c.get());
        if (canvas && !canvas->enabled()) return;  // a disabled canvas hides its whole tree
    }
    for (const auto& c : components) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->enabled() && g->rectTransform()) drawList_.push_back(g);
    }
    for (Transform* child : o->transform().children()) Collect(child->gameObject());
}

int UISystem::RaycastAll(Vec2 screenPoint, std::vector<Graphic*>& hits) {
    hits.clear();
    const std::vector<Graphic*>& list = DrawList();
    const Vec2 p = ScreenToCanvas(screenPoint);
    // The list runs back to front, so walking it in reverse puts the topmost hit first.
    for (size_t i = list.size(); i-- > 0;) {
        Graphic* g = list[i];
        if (g->raycastTarget && g->rectTransform()->CanvasRect().Contains(p)) hits.push_back(g);
    }
    return static_cast<int>(hits.size());
}

}  // namespace engine
