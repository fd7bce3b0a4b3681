#pragma once
// Makes levels: lays cars out on the board (or takes a hand-made layout),
// picks an order in which they can leave, colours the cars and writes the
// passenger queue by playing that order, so the level has a known win; then
// keeps the candidate whose difficulty, as the solver measures it, fits.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "game/AssetCatalog.h"
#include "rules/Puzzle.h"
#include "tools/levelkit/Footprint.h"
#include "tools/levelkit/Session.h"

namespace levelkit {

// The tools speak the rules model's words unqualified.
using namespace rules;

struct GeneratorSettings {
    std::uint32_t seed = 1;
    int cars = 8;
    std::vector<int> sizeWeights{1, 0, 0};  // per size key 0, 1, 2
    std::vector<int> directions{0};         // direction keys to use
    int colours = 3;
    int mystery = 0;
    int window = 2;          // cars the planned win keeps parked at most
    double run = 0.7;        // chance the queue goes on boarding after each passenger
    bool symmetric = false;  // mirror the layout about the board's middle
    bool packed = false;     // cars close together and lined up, like a jam
    float outward = 0;       // lean of the directions towards the nearest edge
    float grid = 0.5f;       // level units
    int candidates = 300;
    int wantParked = 0;            // keep candidates that need exactly this many parked (0: any)
    double minRandomWin = 0.0;     // keep candidates a random player wins this often ...
    double maxRandomWin = 1.0;     // ... and at most this often
    double minLookaheadWin = 0;    // a player reading the queue must win at least this often ...
    double maxLookaheadWin = 1;    // ... and at most this often
    std::string layout;            // a level file whose cars to take (colours are made anew)
    std::string shape;             // "" anywhere, or a figure the cars' centres keep to: see kShapes
    int garages = 0;               // garages at the board's edge
    int garageCars = 3;            // cars in each garage
    int beltCars = 0;              // cars on a belt along the bottom of the board (0: no belt)
    long positionLimit = 400'000;  // exact figures: positions a candidate may have at most
    /// Belt cars count as free where they stand in sight with a clear lane
    /// this long (seconds; 0: the plain reading, every tenth alone). The
    /// figures, the bands and the win are all read this way.
    float beltWindow = kPersonBeltWindow;
    bool steadyBelts = false;  // at least a person's window, whatever beltWindow says
};

/// The figures `shape` names: diamond, ring (a hollow middle), cross, twin
/// (two blocks with an open lane down the middle).
inline constexpr const char* kShapes[] = {"diamond", "ring", "cross", "twin"};
/// The point (level units) lies in the figure; any point does for "".
bool InShape(const std::string& shape, float x, float y);

/// The belt window the settings read belts with.
inline float BeltWindow(const GeneratorSettings& s) {
    return s.steadyBelts && s.beltWindow < kPersonBeltWindow ? kPersonBeltWindow : s.beltWindow;
}

/// Every argument fault, before anything is made or written; empty when sound.
std::vector<std::string> SettingsProblems(const GeneratorSettings& s, const AssetCatalog& catalog,
                                          const std::string& out);

/// One laid-out car, before it has a colour.
struct Placed {
    float x = 0, y = 0;  // level units
    int size = 0, direction = 0;
    bool mystery = false;
};

/// The puzzle of a layout by plane geometry: each car's two forward rays
/// against the other bodies, as the game casts them. `front` gets the car a
/// mystery car would register behind (-2 when two cars tie for it).
Puzzle PlanePuzzle(const std::vector<Placed>& cars, const AssetCatalog& catalog);

/// The level text, written the way the shipped levels are; garages and belts
/// come after the board, their cars' colours taken from `colours` after the
/// board cars' (belt cars first, then each garage's).
std::string LevelJson(const std::vector<Placed>& cars, const std::vector<int>& colours,
                      const std::vector<int>& queue, const std::vector<Garage>& garages = {},
                      const std::vector<ConveyorBelt>& belts = {});

/// Writes the best candidate to `out`; 0 on success, 2 when no candidate fits.
int GenerateLevel(const std::string& assetsDir, const GeneratorSettings& s, const std::string& out);

}  // namespace levelkit
