#pragma once
// The colour-blind aid: with the "Symbols" switch on, each colour shows a
// shape of its own on its cars' roofs and above its passengers' heads. The
// switch is saved under "symbols" (0 or 1, off on a first run) like sound
// and vibration.
#include <string>
#include <string_view>

#include "engine/core/Math.h"

#include "engine/core/Component.h"
#include "game/Enums.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine
class Car;
class Passenger;

/// The switch lives on the controller with sound and vibration (read from the
/// store with them), so each game has its own; without a controller it is off.
class ColorSymbols {
  public:
    static bool Shown();
    /// Sets and stores the switch; every symbol follows on its next frame.
    static void SetShown(bool shown);
    /// The mesh of a colour's badge ("badge_1" ... "badge_10": its shape,
    /// white on a dark disc in a white ring), "" for None.
    static const std::string& MeshFor(ColorType color);
    /// For the legend: the shape's name ("circle"), a text glyph of it ("●")
    /// and the colour as the player reads it ("Turquoise"); "" for None.
    static std::string_view ShapeName(ColorType color);
    static std::string_view ShapeGlyph(ColorType color);
    static std::string_view DisplayName(ColorType color);
};

/// Keeps one symbol (a badge in the middle of a car's roof or over a
/// passenger) showing its owner's colour while the switch is on. A mystery
/// car shows none until its colour is revealed. Changes the mesh only when
/// the colour changes. On a car, while symbols show, the direction arrow
/// stands further forward, clear of the badge.
class ColorSymbol : public engine::Component {
  public:
    // Set by the car's or the passenger's template (one owner, the other null), never
    // written after.
    const Car* car = nullptr;
    const Passenger* passenger = nullptr;
    engine::MeshRenderer* render = nullptr;
    /// The car's direction arrow and its two placements (local to its parent).
    engine::Transform* arrow = nullptr;
    engine::Vec3 arrowAt{0}, arrowScale{1}, arrowForwardAt{0}, arrowForwardScale{1};

    void Update() override;

  private:
    ColorType shownColor_ = ColorType::None;
    bool arrowForward_ = false;
};
