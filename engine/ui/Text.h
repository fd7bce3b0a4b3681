#pragma once
// A line (or lines) of text inside its rect.
#include <cstdint>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment : std::uint8_t { Left, Center, Right };

class Text : public Graphic {
  public:
    std::string text;
    float fontSize = 40;  // canvas units
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;
    /// Break into lines at spaces to fit the rect's width (the renderer does it).
    bool wrap = false;
};

}  // namespace engine
