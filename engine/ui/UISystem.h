#pragma once
// The UI of one engine: which canvases are up, what they draw in which order,
// and which graphic lies under a screen point.
//
// Canvas space (reference pixels, top-left origin, y down) maps with one
// scale onto a rect of the screen in pixels, by default the whole screen. The
// canvas takes that rect's shape: 1080 wide on a screen taller than 9:16,
// 1920 tall on a wider one, so anchored UI reaches every edge of any screen;
// on the headless 1080 x 1920 screen canvas space and screen pixels are the
// same. The safe area is the part of the screen no notch, rounded corner or
// home bar covers; the app reports its insets.
//
// The draw list is rebuilt when it is asked for after a graphic or canvas was
// enabled or disabled, and at most once per frame otherwise (which also picks
// up re-parented objects and changed sort orders). Rebuilding reuses storage.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Graphic;
class SceneObject;

class UISystem {
  public:
    UISystem();
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    /// Where canvas space lands on the screen, in pixels.
    void SetScreenRect(Rect pixels);
    /// Back to the whole screen (following the engine's screen size).
    void UseWholeScreen();
    Rect screenRect() const;
    /// The canvas's size in reference pixels (see above).
    Vec2 canvasSize() const;
    /// Screen pixels per canvas unit.
    float scale() const;

    /// The screen's unsafe borders in screen pixels (top, right, bottom, left).
    void SetSafeInsets(Vec4 topRightBottomLeft) { safeInsets_ = topRightBottomLeft; }
    Vec4 safeInsets() const { return safeInsets_; }
    /// The safe part of the canvas, in canvas space.
    Rect SafeRect() const;

    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;
    Rect CanvasToScreen(Rect canvas) const;

    /// Active graphics to draw, back to front.
    const std::vector<Graphic*>& DrawList();

    /// The raycast-target graphics under a screen point, topmost first. Clears
    /// `hits` first and reuses its storage. Returns the number of hits.
    int RaycastAll(Vec2 screenPoint, std::vector<Graphic*>& hits);

    /// Forces the next DrawList() to rebuild (after re-parenting UI in mid-frame).
    void MarkDirty() { dirty_ = true; }

    // Used by Canvas.
    void Add(Canvas* c);
    void Remove(Canvas* c);

  private:
    void Rebuild();
    void Collect(SceneObject* o);

    std::vector<Canvas*> canvases_;  // enabled, unordered
    std::vector<Canvas*> ordered_;   // roots in draw order, during a rebuild
    std::vector<Graphic*> drawList_;
    Rect screenRect_{};
    Vec4 safeInsets_{0};
    bool wholeScreen_ = true;
    bool dirty_ = true;
    std::uint64_t builtFrame_ = 0;
};

}  // namespace engine
