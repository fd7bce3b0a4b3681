#pragma once
// Everything the game reads from assets/ at start, parsed and checked as a
// whole: the tables on their own, then every level against the tables. A
// catalog that loads is one the game can build every level of. Levels are
// kept as their texts: each is parsed for the check and its data let go, and
// the game parses again only the level it builds.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "game/ConfigAssets.h"
#include "game/LevelData.h"

/// Where each table lives, relative to the assets folder. Errors carry these names.
inline constexpr const char* kCoinsFile = "config/coins.json";
inline constexpr const char* kCarSizesFile = "config/car_sizes.json";
inline constexpr const char* kDirectionsFile = "config/directions.json";
inline constexpr const char* kCarMaterialsFile = "config/car_materials.json";
inline constexpr const char* kCarTemplatesFile = "config/car_templates.json";
inline constexpr const char* kGarageBeltFile = "config/garage_belt.json";

struct LevelFile {
    /// The name its errors carry, e.g. "levels/level_003.json".
    std::string fileName;
    /// The checked text (ParseLevel gives its data).
    std::string text;
};

struct AssetCatalog {
    CoinSO coins;
    CarSizeSO sizes;
    CarDirectionSO directions;
    CarMaterialsConfig materials;
    std::map<std::string, CarTemplateConfig> templates;
    GarageTemplateConfig garage;
    BeltTemplateConfig belt;
    /// Level N is levels[N - 1].
    std::vector<LevelFile> levels;
};

/// One file's text with the name its errors carry.
struct AssetText {
    std::string fileName;
    std::string text;
};

/// The raw texts of a catalog, so tests and tools can feed them without files.
/// New asset files (the play scene's layout) join here and in the loaders.
struct AssetTexts {
    AssetText coins;
    AssetText sizes;
    AssetText directions;
    AssetText materials;
    AssetText templates;
    AssetText garageBelt;
    std::vector<AssetText> levels;
};

/// Reads the config files of `assetsDir` and every *.json of `levelsDir`
/// (default assetsDir/levels) in file-name order. Level names are
/// "<folder>/<file>"; a folder without level files is an error.
engine::Result<AssetTexts> ReadAssetTexts(const std::string& assetsDir,
                                          const std::string& levelsDir = "");

/// Parses and checks every text; levels keep the given order. Each failing
/// file contributes its first error, one line per file.
engine::Result<AssetCatalog> LoadAssetCatalogFromMemory(const AssetTexts& texts);

/// ReadAssetTexts followed by LoadAssetCatalogFromMemory.
engine::Result<AssetCatalog> LoadAssetCatalog(const std::string& assetsDir,
                                              const std::string& levelsDir = "");

/// A level's data, parsed from its text again. A level of a loaded catalog
/// always parses; the Result is for a LevelFile put together by hand.
engine::Result<LevelDataJson> ParseLevel(const LevelFile& level);

/// Whether the tables of `catalog` hold every size, direction and colour the
/// level asks for (board, garage and belt cars, and the passenger queue).
engine::Result<void> CheckLevelAgainstTables(const LevelDataJson& level, std::string_view fileName,
                                             const AssetCatalog& catalog);
