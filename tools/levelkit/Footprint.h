#pragma once
// The board footprint of a level's cars, in world units on the ground plane,
// for the checks the game itself never makes: cars inside the board and
// clear of each other.
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "game/AssetCatalog.h"
#include "game/LevelData.h"

namespace levelkit {

struct Vec2 {
    float x = 0, z = 0;
};

/// A car's body seen from above: centre, heading (degrees, 0 = +z, 90 = +x),
/// half width across and half length along its heading.
struct CarRect {
    Vec2 centre;
    float heading = 0;
    float halfWidth = 0, halfLength = 0;
    /// The four corners, counter-clockwise from front right.
    void Corners(Vec2 out[4]) const;
};

/// Shortest distance between two bodies; 0 when they touch or overlap.
float Gap(const CarRect& a, const CarRect& b);

/// Where the authored tables put car `info` of a level with these scales.
engine::Result<CarRect> RectOf(const CarAtrributeJson& info, const AssetCatalog& catalog, float sx,
                               float sz);

/// Seats of the size key, or -1 when the tables do not know it.
int SeatsOf(int sizeKey, const AssetCatalog& catalog);

/// The layout limits a level is checked against.
struct BoardLimits {
    float minX = -4, maxX = 4, minY = -5, maxY = 3;  // car centres, level units
    float minGap = 0.15f;                            // between bodies, world units
};

/// Every geometric fault of the level's board cars, each naming its key
/// ("/LevelData/CarInfo/3: ..."); empty when the layout is sound.
std::vector<std::string> LayoutProblems(const LevelDataAtrribute& level,
                                        const AssetCatalog& catalog,
                                        const BoardLimits& limits = {});

/// Passengers per colour against the seats per colour of every car, board,
/// garage and belt; one line per colour that differs.
std::vector<std::string> PassengerProblems(const LevelDataAtrribute& level,
                                           const AssetCatalog& catalog);

}  // namespace levelkit
