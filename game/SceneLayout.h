#pragma once
// The authored layout of the play scene: camera, board, road pieces and
// waypoints, slots, the rescue plane and the queue places. Read once at
// start from assets/config/layout.json and checked.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "game/Enums.h"

struct RoadPiece {
    RoadType roadType = RoadType::None;
    engine::Vec3 center{0};
    engine::Vec3 size{1};
};

struct AdsSlotPlace {
    int slotIndex = 0;
    float x = 0;
};

struct SceneLayout {
    // Authored, read once at start; world units, angles in degrees, times in seconds.
    // The camera: eye, aim, vertical field of view, and the world area (width, height)
    // CameraScale keeps in view.
    engine::Vec3 cameraPosition{0, 40, -15};
    engine::Vec3 cameraLookAt{0, 0, 4};
    float fieldOfView = 46;
    engine::Vec2 targetSize{9, 16};
    /// BoardFraming keeps this clear (reference pixels) between the board and the
    /// picture's edges or the HUD; the eye above is where the framing starts.
    float framingMargin = 24;

    // The board: centre, and size along (x, z).
    engine::Vec3 boardCenter{0};
    engine::Vec2 boardSize{13, 13};

    // The road pieces around the board, and the corners of its paths (RoadManager).
    std::vector<RoadPiece> roads;
    engine::Vec3 roadRight{0}, roadLeft{0}, roadDownLeft{0}, roadDownRight{0};

    // The slots: a row at z = parkZ, each at its x, parked cars facing slotHeading.
    float distanceFromRoadToSlot = 2.6f;
    float parkZ = 11;
    float slotHeading = 0;
    std::vector<float> openSlots;  // the always-open slots' x, in priority order
    float vipSlot = -5;            // x
    std::vector<AdsSlotPlace> adsSlots;

    // The rescue plane: where it waits, its flight's times.
    engine::Vec3 planeStart{-14, 0, 16};
    float planeMoveTime = 1, planeRotationTime = 0.1f, planeMoveOutTime = 0.5f;

    // The queue: places on the ground as (x, z), head first; the corner place; the
    // passengers' step-out, run-in start and refill points (x, z); the counter.
    std::vector<engine::Vec2> queuePlaces;
    /// The tutorial hand's world position in stages 1 to 4 (level 1's first four cars).
    engine::Vec3 tutorialHand[4] = {engine::Vec3(0), engine::Vec3(0), engine::Vec3(0),
                                    engine::Vec3(0)};
    int horizontalIndex = 8;
    engine::Vec2 firstPoint{0}, spawnPos{0}, spawnNextPassenger{0};
    engine::Vec3 counter{0};
};

/// Parses and checks the layout text; errors name the file and the key.
engine::Result<SceneLayout> ParseSceneLayout(std::string_view text, std::string_view fileName);
