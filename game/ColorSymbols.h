#pragma once
// The colour-blind aid: with the "Symbols" switch on, each colour shows a
// shape of its own on its cars' roofs and above its passengers' heads. The
// switch is saved under "symbols" (0 or 1, off on a first run) like sound
// and vibration.
#include <string>

#include "engine/core/Component.h"
#include "game/Enums.h"

namespace engine {
class MeshRenderer;
}
class Car;
class Passenger;

/// The switch lives on the controller with sound and vibration (read from the
/// store with them), so each game has its own; without a controller it is off.
class ColorSymbols {
  public:
    static bool Shown();
    /// Sets and stores the switch; every symbol follows on its next frame.
    static void SetShown(bool shown);
    /// The mesh of a colour's shape ("symbol_1" ... "symbol_10"), "" for None.
    static const std::string& MeshFor(ColorType color);
};

/// Keeps one symbol (a mesh on a car's roof or over a passenger) showing its
/// owner's colour while the switch is on. A mystery car shows none until its
/// colour is revealed. Changes the mesh only when the colour changes.
class ColorSymbol : public engine::Component {
  public:
    // Set by the car's or the passenger's template (one owner, the other null), never
    // written after.
    const Car* car = nullptr;
    const Passenger* passenger = nullptr;
    engine::MeshRenderer* render = nullptr;

    void Update() override;

  private:
    ColorType shownColor_ = ColorType::None;
};
