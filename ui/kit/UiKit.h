#pragma once
// The small kit every screen and popup of the play scene is built with, so
// they share one look: canvas space is at least 1080 x 1920 and takes the
// screen's shape (taller on a 9:19.5 phone), origin top-left, y down, and
// positions name an element's centre. Each maker creates an active child
// of `parent` in the parent's scene; a popup root is left inactive.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Component;
class SceneObject;
class Transform;
class Image;
class Text;
class Button;
}  // namespace engine

namespace uikit {

inline const engine::Vec3 kInk{0.17f, 0.2f, 0.3f};
inline const engine::Vec3 kGreen{0.3f, 0.75f, 0.4f};
inline const engine::Vec3 kBlue{0.25f, 0.55f, 0.95f};
inline const engine::Vec3 kOrange{1.0f, 0.6f, 0.2f};
inline const engine::Vec3 kPurple{0.6f, 0.4f, 0.9f};
inline const engine::Vec3 kGrey{0.6f, 0.62f, 0.7f};

/// Lays `part` (a direct child of a canvas) out in the screen's safe area:
/// the HUD keeps clear of notches and home bars.
void InSafeArea(engine::Component* part);
/// Stretches `part` over the whole canvas: dims and full-screen layers.
void Cover(engine::Component* part);

engine::SceneObject* Node(const char* name, engine::Transform* parent, engine::Vec2 anchor,
                          engine::Vec2 pos, engine::Vec2 size);
engine::Image* Image(const char* name, engine::Transform* parent, engine::Vec2 anchor,
                     engine::Vec2 pos, engine::Vec2 size, engine::Vec3 color, float radius,
                     float alpha = 1);
/// Text takes no pointer input, so a label never hides its button.
engine::Text* Text(const char* name, engine::Transform* parent, engine::Vec2 anchor,
                   engine::Vec2 pos, engine::Vec2 size, const std::string& text, float fontSize,
                   engine::Vec3 color, bool bold = true);
inline const engine::Vec3 kGold{1.0f, 0.78f, 0.2f};
inline const engine::Vec3 kRed{0.92f, 0.33f, 0.3f};

/// A rounded button with a white centred label (its child "label"), which
/// keeps clear of the button's edges (long captions shrink to fit). Every
/// button gets the press effect (ButtonEffect).
engine::Button* Button(const char* name, engine::Transform* parent, engine::Vec2 anchor,
                       engine::Vec2 pos, engine::Vec2 size, engine::Vec3 color,
                       const std::string& label, float fontSize = 44);
/// Makes `button` pulse while shown: for the buttons that sell something.
void Pulse(engine::Button* button);
/// A coin: a gold disc with a darker face and a light rim, `size` across.
engine::Image* CoinIcon(engine::Transform* parent, engine::Vec2 anchor, engine::Vec2 pos,
                        float size);
/// A video: a white screen with a play mark in `color`, `height` tall.
engine::Image* VideoIcon(engine::Transform* parent, engine::Vec2 anchor, engine::Vec2 pos,
                         float height, engine::Vec3 color);
/// A coin price button: a coin icon, then the price (the returned `priceText`,
/// child "price"); it pulses.
engine::Button* PriceButton(const char* name, engine::Transform* parent, engine::Vec2 anchor,
                            engine::Vec2 pos, engine::Vec2 size, engine::Vec3 color, int price,
                            engine::Text** priceText);
/// A rewarded-video button: a video icon, then `caption`; it pulses.
engine::Button* VideoButton(const char* name, engine::Transform* parent, engine::Vec2 anchor,
                            engine::Vec2 pos, engine::Vec2 size, engine::Vec3 color,
                            const std::string& caption);
/// The close cross in the card's top-right corner.
engine::Button* CloseCross(const char* name, engine::Transform* card);

/// A popup: a full-screen dimmed backdrop holding a card with a title and a
/// body line. The root is returned inactive; `card` receives the card.
engine::SceneObject* Popup(const char* name, engine::Transform* canvas, const std::string& title,
                           const std::string& body, engine::Transform** card);

}  // namespace uikit
