/*
 * Builds interface pieces in layers: Node makes a pinned rectangle, Image and Text put a component
 * on one, Button joins an image and a label, and Popup assembles a dimmed screen with a card.
 * Callers give an anchor within the parent, an offset from it and a size.
 */
#include "game/UiKit.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace uikit {

SceneObject* Node(const char* name, engine::Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    // The new object joins the parent's scene, so the parent must not be null.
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
    // Labels ignore touches, so a tap on a button's text reaches the image beneath it.
    t->raycastTarget = false;
    return t;
}

engine::Button* Button(const char* name, engine::Transform* parent, Vec2 anchor, Vec2 pos,
                       Vec2 size, Vec3 color, const std::string& label, float fontSize) {
    // The corner radius follows the height: a button 100 high gets a radius of 30. The label fills
    // the same rectangle.
    engine::Image* img = Image(name, parent, anchor, pos, size, color, size.y * 0.3f);
    Text("label", &img->gameObject()->transform(), {0.5f, 0.5f}, {0, 0}, size, label, fontSize,
         {1, 1, 1});
    return img->gameObject()->AddComponent<engine::Button>();
}

SceneObject* Popup(const char* name, engine::Transform* canvas, const std::string& title,
                   const std::string& body, engine::Transform** card) {
    SceneObject* root = Node(name, canvas, {0, 0}, {0, 0}, {1080, 1920});
    // Stretching replaces the pinned 1080 by 1920 layout, so the dim follows the canvas size.
    root->GetComponent<engine::RectTransform>()->SetStretched();
    auto* dim = root->AddComponent<engine::Image>();
    dim->color = {0.05f, 0.07f, 0.12f};
    dim->SetAlpha(0.55f);
    engine::Image* panel =
        Image("card", &root->transform(), {0.5f, 0.5f}, {0, 0}, {820, 700}, {1, 1, 1}, 60);
    *card = &panel->gameObject()->transform();
    // Offsets count down from the card's top edge: the title covers 55 to 165 and the body 180 to
    // 340, leaving the rest of the 700 free.
    Text("title", *card, {0.5f, 0}, {0, 110}, {760, 110}, title, 76, kInk);
    Text("body", *card, {0.5f, 0}, {0, 260}, {760, 160}, body, 44, {0.35f, 0.38f, 0.48f}, false);
    // Built hidden; the caller activates the returned root.
    root->SetActive(false);
    return root;
}

}  // namespace uikit
