/*
 * Calls GrassAround for one field with several sets of holes and checks the rectangles it returns
 * in two ways. The number of rectangles must stay within the limit of the case. Then a lattice of
 * sample points counts how many rectangles contain each point, so a gap shows as 0 and a double
 * cover as 2.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/GrassCover.h"

namespace {

// Strict on all four sides, so a rectangle whose min has passed its max contains no point.
bool Inside(const GroundRect& r, float x, float z) {
    return x > r.minX && x < r.maxX && z > r.minZ && z < r.maxZ;
}

// Every point of the field lies in exactly one grass rectangle unless it is
// deeper than the overlap inside a hole, where none lies.
TEST(GrassCover, CoversTheFieldOnceExceptDeepInsideTheHoles) {
    const GroundRect field{-30, -31, 30, 39};
    const float overlap = 0.1f;
    struct Case {
        const char* what;
        std::vector<GroundRect> holes;
        size_t atMost;  // rectangles
    };
    const Case cases[] = {
        {"no hole", {}, 1},
        {"the board in the middle", {{-6.7f, -8.1f, 6.7f, 5.7f}}, 4},
        {"the board and its four roads, grass between",
         {{-6.7f, -8.1f, 6.7f, 5.7f},
          {-8.5f, 6.2f, 8.5f, 7.8f},
          {-8.5f, -10.6f, 8.5f, -9.0f},
          {-8.5f, -10.4f, -6.9f, 7.6f},
          {6.9f, -10.4f, 8.5f, 7.6f}},
         20},
        {"overlapping holes", {{-5, -5, 5, 5}, {0, 0, 10, 10}}, 8},
        {"a hole over the field's edge", {{20, 30, 40, 50}}, 2},
        {"a hole outside the field and one narrower than the overlap",
         {{40, 40, 50, 50}, {0, 0, 0.15f, 10}},
         1},
    };
    for (const Case& c : cases) {
        const std::vector<GroundRect> grass = GrassAround(field, c.holes, overlap);
        EXPECT_LE(grass.size(), c.atMost) << c.what;
        // Off-grid samples, so none sits on an edge.
        for (float x = -29.93f; x < 30; x += 0.37f)
            for (float z = -30.91f; z < 39; z += 0.41f) {
                // Shrinking the 0.15 wide hole by 0.1 from both sides gives minX 0.1 and maxX
                // 0.05. No sample is deep in it, so grass is expected straight across.
                bool deep = false;
                for (const GroundRect& h : c.holes)
                    deep |= Inside(
                        {h.minX + overlap, h.minZ + overlap, h.maxX - overlap, h.maxZ - overlap}, x,
                        z);
                int in = 0;
                for (const GroundRect& g : grass) in += Inside(g, x, z);
                ASSERT_EQ(in, deep ? 0 : 1) << c.what << " at " << x << ", " << z;
            }
    }
}

}  // namespace
