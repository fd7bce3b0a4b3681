/*
 * Builds UI elements in layers: Node creates the object with its pinned rectangle, Image and Text
 * each add one drawable to a node, and the buttons, icons and popup are composed from those. Parts
 * inside a button or icon are mostly sized as fractions of its height, so they scale with it.
 * Makers return the component or object that callers go on to adjust.
 */
#include "ui/kit/UiKit.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/kit/ButtonEffect.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace uikit {

namespace {
// A label keeps this far from its button's edges.
Vec2 LabelBox(Vec2 size) {
    // The padding is a quarter of the height, at most 36, and the label keeps at least half the
    // width. 300 x 100 gives pad 25 and width 250; 40 x 100 would give -10, so it gets 20.
    const float pad = std::min(size.y * 0.25f, 36.0f);
    return {std::max(size.x - 2 * pad, size.x * 0.5f), size.y};
}
}  // namespace

// A part without a RectTransform is left as it is.
void InSafeArea(engine::Component* part) {
    if (auto* rt = part->gameObject()->GetComponent<engine::RectTransform>()) rt->inSafeArea = true;
}

void Cover(engine::Component* part) {
    if (auto* rt = part->gameObject()->GetComponent<engine::RectTransform>()) rt->SetStretched();
}

SceneObject* Node(const char* name, engine::Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject* o = parent->gameObject()->scene().CreateObject(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetPinned(anchor, pos, size);
    rt->pivot = {0.5f, 0.5f};  // positions name the centre
    return o;
}

engine::Image* Image(const char* name, engine::Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                     Vec3 color, float radius, float alpha) {
    SceneObject* o = Node(name, parent, anchor, pos, size);
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = radius;
    img->SetAlpha(alpha);
    return img;
}

engine::Text* Text(const char* name, engine::Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& text, float fontSize, Vec3 color, bool bold) {
    SceneObject* o = Node(name, parent, anchor, pos, size);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->raycastTarget = false;
    return t;
}

engine::Button* Button(const char* name, engine::Transform* parent, Vec2 anchor, Vec2 pos,
                       Vec2 size, Vec3 color, const std::string& label, float fontSize) {
    // The image's object becomes the button: the label is its child, and Button and ButtonEffect
    // must both sit on it, because ButtonEffect looks for the Button on its own object when it
    // starts.
    engine::Image* img = Image(name, parent, anchor, pos, size, color, size.y * 0.3f);
    Text("label", &img->gameObject()->transform(), {0.5f, 0.5f}, {0, 0}, LabelBox(size), label,
         fontSize, {1, 1, 1});
    engine::Button* b = img->gameObject()->AddComponent<engine::Button>();
    img->gameObject()->AddComponent<ButtonEffect>();
    return b;
}

void Pulse(engine::Button* button) {
    // Only sets a flag, which ButtonEffect reads when it is enabled and when a pop ends; setting
    // it starts no tween by itself.
    if (auto* e = button->gameObject()->GetComponent<ButtonEffect>()) e->hasEffect = true;
}

engine::Image* CoinIcon(engine::Transform* parent, Vec2 anchor, Vec2 pos, float size) {
    // A light rim keeps the coin apart from gold and orange buttons.
    engine::Image* rim =
        Image("coinIcon", parent, anchor, pos, {size, size}, {1.0f, 0.97f, 0.86f}, size * 0.5f);
    // Each layer of the coin ignores the pointer, so the icon does not take presses meant for the
    // button under it.
    rim->raycastTarget = false;
    // Each radius is half its layer's width, which makes circles. At size 100 the disc is 84 and
    // the face 56, leaving a rim 8 wide and a gold ring 14 wide.
    const float disc = size * 0.84f;
    engine::Image* gold = Image("disc", &rim->gameObject()->transform(), {0.5f, 0.5f}, {0, 0},
                                {disc, disc}, kGold, disc * 0.5f);
    gold->raycastTarget = false;
    const float face = size * 0.56f;
    Image("face", &gold->gameObject()->transform(), {0.5f, 0.5f}, {0, 0}, {face, face},
          {0.93f, 0.62f, 0.1f}, face * 0.5f)
        ->raycastTarget = false;
    return rim;
}

engine::Image* VideoIcon(engine::Transform* parent, Vec2 anchor, Vec2 pos, float height,
                         Vec3 color) {
    engine::Image* screen = Image("videoIcon", parent, anchor, pos, {height * 1.35f, height},
                                  {1, 1, 1}, height * 0.22f);
    screen->raycastTarget = false;
    Text("play", &screen->gameObject()->transform(), {0.5f, 0.5f}, {height * 0.06f, 0},
         {height, height}, "▶", height * 0.62f, color);
    return screen;
}

engine::Button* PriceButton(const char* name, engine::Transform* parent, Vec2 anchor, Vec2 pos,
                            Vec2 size, Vec3 color, int price, engine::Text** priceText) {
    engine::Button* b = Button(name, parent, anchor, pos, size, color, "");
    engine::Transform* t = &b->gameObject()->transform();
    // The icon is anchored to the left edge but placed by its centre, hence the half icon added to
    // the padding below.
    const float icon = size.y * 0.5f;
    const float pad = size.y * 0.3f;
    CoinIcon(t, {0, 0.5f}, {pad + icon * 0.5f, 0}, icon);
    // The price takes the rest of the width, so long balances shrink instead of spilling.
    const float left = pad + icon + pad * 0.5f;
    // For 300 x 100: icon 50, pad 30, left 95, width 175, centre at 182.5. The button must be
    // wider than 1.25 times its height, or no width is left for the price.
    const float width = size.x - left - pad;
    engine::Text* text = Text("price", t, {0, 0.5f}, {left + width * 0.5f, 0}, {width, size.y},
                              std::to_string(price), size.y * 0.4f, {1, 1, 1});
    // Callers that never change the price may pass null.
    if (priceText) *priceText = text;
    Pulse(b);
    return b;
}

engine::Button* VideoButton(const char* name, engine::Transform* parent, Vec2 anchor, Vec2 pos,
                            Vec2 size, Vec3 color, const std::string& caption) {
    engine::Button* b = Button(name, parent, anchor, pos, size, color, "");
    engine::Transform* t = &b->gameObject()->transform();
    const float icon = size.y * 0.42f;
    const float pad = size.y * 0.3f;
    // 0.675 is half of VideoIcon's 1.35 width ratio; change them together, or the icon's left edge
    // leaves the padding.
    VideoIcon(t, {0, 0.5f}, {pad + icon * 0.675f, 0}, icon, color);
    const float left = pad + icon * 1.35f + pad * 0.5f;
    // For 300 x 100 the icon is 56.7 wide, left is 101.7 and the caption gets 168.3.
    const float width = size.x - left - pad;
    Text("caption", t, {0, 0.5f}, {left + width * 0.5f, 0}, {width, size.y}, caption,
         size.y * 0.36f, {1, 1, 1});
    Pulse(b);
    return b;
}

engine::Button* CloseCross(const char* name, engine::Transform* card) {
    // With y down, anchor {1, 0} is the top-right corner. The centre lies 70 in from both edges
    // and half the button is 48, so a gap of 22 remains.
    return Button(name, card, {1, 0}, {-70, 70}, {96, 96}, kGrey, "×", 72);
}

// `card` is written without a check, so it must not be null, unlike PriceButton's `priceText`.
SceneObject* Popup(const char* name, engine::Transform* canvas, const std::string& title,
                   const std::string& body, engine::Transform** card) {
    SceneObject* root = Node(name, canvas, {0, 0}, {0, 0}, {1080, 1920});
    // Replaces the pinned 1080 x 1920 rectangle, so the dim also covers a canvas of another shape.
    root->GetComponent<engine::RectTransform>()->SetStretched();
    auto* dim = root->AddComponent<engine::Image>();
    dim->color = {0.05f, 0.07f, 0.12f};
    dim->SetAlpha(0.55f);
    engine::Image* panel =
        Image("card", &root->transform(), {0.5f, 0.5f}, {0, 0}, {820, 700}, {1, 1, 1}, 60);
    *card = &panel->gameObject()->transform();
    Text("title", *card, {0.5f, 0}, {0, 110}, {760, 110}, title, 76, kInk);
    Text("body", *card, {0.5f, 0}, {0, 260}, {760, 160}, body, 44, {0.35f, 0.38f, 0.48f}, false)
        ->wrap = true;
    // Only the root is switched off; the card and texts are its children, so activating the root
    // shows the whole popup.
    root->SetActive(false);
    return root;
}

}  // namespace uikit
