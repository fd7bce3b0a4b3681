/*
 * Lays out the legend card: a grid of ten entries and a closing button. Paint comes from the car
 * materials, while names and glyphs come from ColorSymbols, so the legend follows changes made in
 * either.
 */
#include "ui/SymbolLegendUi.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ColorSymbols.h"
#include "game/ConfigAssets.h"
#include "ui/SymbolLegend.h"
#include "ui/kit/UiKit.h"

using engine::Vec2;
using engine::Vec3;

namespace {
// The first matching entry wins; a colour missing from the configuration gets a middle grey, so
// its entry is still drawn.
Vec3 PaintOf(const CarMaterialsConfig& materials, ColorType c) {
    for (const ColorAttribute& a : materials.carMaterialConfig.colorAttributes)
        if (a.carColorType == c) return a.material.color;
    return {0.5f, 0.5f, 0.5f};
}
}  // namespace

SymbolLegend* BuildSymbolLegend(engine::Transform* canvas, const CarMaterialsConfig& materials) {
    engine::Transform* card = nullptr;
    engine::SceneObject* root = uikit::Popup("SymbolLegend", canvas, "SYMBOLS",
                                             "Each colour has a shape of its own.", &card);
    // Replaces the template's card size to make room: the last row sits at 980 of 1300, and the
    // button 110 above the bottom edge.
    card->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta = {900, 1300};
    auto* legend = root->AddComponent<SymbolLegend>();
    // Two columns of five, in the colours' own order: swatch with the badge's
    // shape on it, then the colour's name over the shape's.
    const ColorType order[] = {ColorType::Red,   ColorType::Green,    ColorType::Turqouise,
                               ColorType::Black, ColorType::DarkBlue, ColorType::Orange,
                               ColorType::Pink,  ColorType::Yellow,   ColorType::Gray,
                               ColorType::Purple};
    // The count must match `order`, and the column split at 5 must match half of it.
    for (int i = 0; i < 10; ++i) {
        const ColorType c = order[i];
        // Offsets from the card's top centre. Entry 7 (Yellow) goes to the right column, row 7 % 5
        // = 2, so at (210, 680); entry 4 ends the left column at (-210, 980).
        const Vec2 at{i < 5 ? -210.0f : 210.0f, 380.0f + float(i % 5) * 150.0f};
        engine::Image* swatch = uikit::Image("swatch", card, {0.5f, 0}, at + Vec2(-110, 0),
                                             {110, 110}, PaintOf(materials, c), 30);
        swatch->raycastTarget = false;
        engine::Transform* s = &swatch->gameObject()->transform();
        // As on the roofs: a white ring, a dark disc, the white shape.
        engine::Image* ring =
            uikit::Image("badge", s, {0.5f, 0.5f}, {0, 0}, {88, 88}, {1, 1, 1}, 44);
        ring->raycastTarget = false;
        // A radius of half the size makes both shapes round; 74 inside 88 leaves a white rim 7
        // wide.
        uikit::Image("disc", &ring->gameObject()->transform(), {0.5f, 0.5f}, {0, 0}, {74, 74},
                     {0.1f, 0.11f, 0.16f}, 37)
            ->raycastTarget = false;
        // Parented to the swatch, so it shares the ring's centre, 2 units lower.
        uikit::Text("shape", s, {0.5f, 0.5f}, {0, 2}, {70, 70},
                    std::string(ColorSymbols::ShapeGlyph(c)), 48, {1, 1, 1}, false);
        uikit::Text("name", card, {0.5f, 0}, at + Vec2(60, -22), {220, 56},
                    std::string(ColorSymbols::DisplayName(c)), 44, uikit::kInk);
        uikit::Text("shapeName", card, {0.5f, 0}, at + Vec2(60, 30), {220, 52},
                    std::string(ColorSymbols::ShapeName(c)), 42, {0.35f, 0.38f, 0.48f}, false);
    }
    legend->closeButton = uikit::Button("closeButton", card, {0.5f, 1}, {0, -110}, {460, 130},
                                        uikit::kGreen, "GOT IT", 52);
    return legend;
}
