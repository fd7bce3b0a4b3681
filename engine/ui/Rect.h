#pragma once
// An axis-aligned rectangle: a corner (x, y) and a size. Which corner depends
// on the space: canvas and screen rects have y down (x, y is the top-left
// corner); a camera viewport has y up (x, y is the bottom-left corner).
#include "engine/core/Math.h"

namespace engine {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Half-open: two rects that share an edge never both contain a point.
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

}  // namespace engine
