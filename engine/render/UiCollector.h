#pragma once
// Turns the engine's UI (UISystem's draw list of Images and Texts) into a
// UiDrawList in framebuffer pixels. Reads the widgets, never changes them.
#include "engine/render/UiDrawList.h"

namespace engine {
class UISystem;
}

namespace engine::render {

struct UiCollectSettings {
    /// Colour multiplier of an Image whose Button is held down.
    float pressedShade = 0.88f;
};

/// Appends every graphic of `ui` in draw order. `screenWidth/Height` are the
/// engine's screen size (what UI screen pixels are measured in); the output
/// is scaled to the framebuffer.
void CollectUi(UISystem& ui, int screenWidth, int screenHeight, int framebufferWidth,
               int framebufferHeight, const UiCollectSettings& settings, UiDrawList& out);

}  // namespace engine::render
