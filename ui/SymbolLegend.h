#pragma once
// The symbols' legend: each colour's swatch, name and shape. It opens by
// itself the first time the player switches the symbols on (stored under
// "symbolLegend"), over the settings popup.
#include "ui/PopupBase.h"

namespace engine {
class Button;
}

class SymbolLegend : public PopupBase {
  public:
    /// Built by BuildSymbolLegend (ui/SymbolLegendUi), never written after.
    engine::Button* closeButton = nullptr;

    /// Wires the close button (at the first showing).
    void Awake() override;
    /// Shows the legend unless it has been shown before; stores that it has.
    void ShowOnce();
};
