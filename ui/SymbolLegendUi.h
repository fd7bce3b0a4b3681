#pragma once
// The look of the symbols' legend (ui/SymbolLegend), on the play screen's canvas.
namespace engine {
class Transform;
}
struct CarMaterialsConfig;
class SymbolLegend;

/// Under `canvas`, inactive: PlayScreen/SymbolLegend, its button card/closeButton.
SymbolLegend* BuildSymbolLegend(engine::Transform* canvas, const CarMaterialsConfig& materials);
