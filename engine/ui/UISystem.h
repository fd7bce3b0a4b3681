#pragma once
// The UI of one engine: which canvases are up, what they draw in which order,
// and which graphic lies under a screen point.
//
// Canvas space (reference pixels, top-left origin, y down) maps linearly onto
// a rect of the screen in pixels, by default the whole screen. The app picks
// that rect (for instance a centred portrait column on a wide window); on the
// headless 1080 x 1920 screen canvas space and screen pixels are the same.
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
    bool wholeScreen_ = true;
    bool dirty_ = true;
    std::uint64_t builtFrame_ = 0;
};

}  // namespace engine
