#pragma once
// The grass as rectangles around the ground that lies over it (the board, the
// roads): a software GL pays for every pixel of a quad it is given, hidden
// under another or not, and the grass is the largest quad of the picture.
#include <vector>

#include "engine/core/Math.h"

/// An axis-aligned rectangle on the ground: x from minX to maxX, z from minZ to maxZ.
struct GroundRect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

/// Rectangles that together cover `field` except the parts of `holes` lying
/// more than `overlap` inside each hole's edge: the grass runs `overlap` under
/// whatever fills a hole, so no seam of the sky shows where they meet. They
/// do not overlap one another; holes partly or wholly outside the field and
/// holes narrower than twice `overlap` are taken as they come. Allocates.
std::vector<GroundRect> GrassAround(const GroundRect& field, const std::vector<GroundRect>& holes,
                                    float overlap);
