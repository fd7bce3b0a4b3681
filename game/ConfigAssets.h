#pragma once
// The designers' tables: coins, car sizes, directions, colour materials and the
// car templates' tuning. Each comes from its own file under assets/config and
// is checked in full when read; errors name the file and the key.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Result.h"
#include "game/Enums.h"

/// Coin prices and rewards (coins.json), all in coins.
struct CoinSO {
    int seat4coin = 0;  // paid when a full car of that size leaves
    int seat6coin = 0;
    int seat10coin = 0;
    int sortCoin = 0;  // the boosters' and the continue's prices
    int shuffleCoin = 0;
    int vipSlotCoin = 0;
    int hintCoin = 60;  // optional in the file: older tables have no hint
    int revivalCoin = 0;
    int rewardCoin = 0;  // the win's reward, before the multiplier
};

struct CarSizeAttribute {
    int index = 0;
    /// Name of a car template of car_templates.json.
    std::string prefab;
};

/// Size key of the level texts -> car template (car_sizes.json).
struct CarSizeSO {
    std::vector<CarSizeAttribute> sizeAttributes;
};

struct DirectionAttribute {
    int index = 0;
    /// Euler angles in degrees.
    engine::Vec3 direction{0, 0, 0};
};

/// Direction key of the level texts -> rotation (directions.json).
struct CarDirectionSO {
    std::vector<DirectionAttribute> directions;
};

struct ColorAttribute {
    ColorType carColorType = ColorType::None;
    engine::Material material;
};

/// One colour table: colour -> material, in the designer's order.
struct MaterialSO {
    std::vector<ColorAttribute> colorAttributes;
};

/// The authored fields of the material lookup (car_materials.json).
struct CarMaterialsConfig {
    MaterialSO carMaterialConfig;
    MaterialSO seat4Config;
    MaterialSO seat6Config;
    /// Serves Seat10 cars; the name says 8.
    MaterialSO seat8Config;
    /// The cover of an unopened mystery car.
    engine::Material secretCar;
};

/// The authored values of one car template (car_templates.json). Points are
/// local to the car: +z is its front, left is -x.
struct CarTemplateConfig {
    std::string name;
    CarType carType = CarType::None;
    int passengerAmount = 0;
    /// Body width, height, length ("size").
    engine::Vec3 size{0, 0, 0};
    float raycastLenght = 0;
    float stuckSpeed = 0;
    float moveToSlotSpeed = 0;
    float maxTimeToMove = 0;
    float minTimeToMove = 0;
    float rotationTime = 0;
    /// Origins of the two forward rays ("rayOrigins" left / right).
    engine::Vec3 rayLeft{0, 0, 0};
    engine::Vec3 rayRight{0, 0, 0};
    /// Corners the distance to a ray hit is measured from ("points" left / right).
    engine::Vec3 pointLeft{0, 0, 0};
    engine::Vec3 pointRight{0, 0, 0};
    engine::Vec3 passengerGetIn{0, 0, 0};
    /// One seated figure per seat, in seat order.
    std::vector<engine::Vec3> seats;
    /// Easing of every forward move, from (0, 0) to (1, 1).
    engine::Curve curve;
};

using CarTemplates = std::map<std::string, CarTemplateConfig>;

/// The garage template's points (garage_belt.json "garage"), local to the
/// garage: +z points out of its exit.
struct GarageTemplateConfig {
    /// Released cars are placed from here along +z.
    engine::Vec3 spawnPos{0, 0, 0};
    /// Origins of the two exit rays, which run along +z.
    engine::Vec3 checkLeft{0, 0, 0};
    engine::Vec3 checkRight{0, 0, 0};
};

/// The belt template's tuning (garage_belt.json "belt"). Points are local to
/// the belt; belts stand at level x 0, so their X is also the world X that
/// targetX is.
struct BeltTemplateConfig {
    float carSpace = 0;
    float carSpeed = 0;
    float targetX = 0;
    float speedTexture = 0;
    /// Where the head car starts; the others start carSpace apart behind it.
    engine::Vec3 spawnPoint{0, 0, 0};
    /// Cars show right of `left` and hide at or left of `rigt`.
    engine::Vec3 left{0, 0, 0};
    engine::Vec3 rigt{0, 0, 0};
};

struct GarageBeltConfig {
    GarageTemplateConfig garage;
    BeltTemplateConfig belt;
};

// Each parser takes the text of one file and the name to put in its errors.
engine::Result<CoinSO> ParseCoinSO(std::string_view text, std::string_view fileName);
/// Refuses a size key given twice.
engine::Result<CarSizeSO> ParseCarSizeSO(std::string_view text, std::string_view fileName);
/// Refuses a direction key given twice.
engine::Result<CarDirectionSO> ParseCarDirectionSO(std::string_view text,
                                                   std::string_view fileName);
/// Besides the types: a colour twice in one table, a size table shorter than
/// the general one, or a general colour missing from the part of a size table
/// that the lookup reads (its first general-length entries).
engine::Result<CarMaterialsConfig> ParseCarMaterials(std::string_view text,
                                                     std::string_view fileName);
/// Besides the types: the seat count must equal passengerAmount, and the
/// sizes, speeds, times and curve must make sense to the car.
engine::Result<CarTemplates> ParseCarTemplates(std::string_view text, std::string_view fileName);

/// Besides the types and unknown keys: belt speeds and spacing above 0, the
/// spawn point at most one carSpace short of targetX (else the row closes up
/// over the loops), and `left` not left of `rigt`.
engine::Result<GarageBeltConfig> ParseGarageBelt(std::string_view text, std::string_view fileName);

/// Every template the size table names must exist.
engine::Result<void> CheckSizeTemplates(const CarSizeSO& sizes, std::string_view sizesFile,
                                        const CarTemplates& templates,
                                        std::string_view templatesFile);
