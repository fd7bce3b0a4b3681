#pragma once
// The difficulty curve of a level list as a picture: the random player's and
// the queue reader's win chances over the level order, with a row of marks
// per mechanic under the plot, so a designer sees where each idea arrives.
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace levelkit {

struct CurvePoint {
    int level = 0;
    bool known = false;  // false: the tree was too big to count
    double randomWin = 0, readerWin = 0, doomed = 0;
    // Mechanics, each marked in its own row.
    bool diagonals = false, sixSeats = false, tenSeats = false, mystery = false, garage = false,
         belt = false;
};

/// Writes the plot as a PNG; an error names the file.
engine::Result<void> WriteCurvePng(const std::vector<CurvePoint>& points, const std::string& path);

}  // namespace levelkit
