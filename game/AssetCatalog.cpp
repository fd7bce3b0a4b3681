/*
 * Builds one checked catalog in two stages: the first gathers raw texts from disk, the second
 * parses texts alone and so works without files. Both stages collect error lines and go on past a
 * failure, then return either a whole result or the lines joined together, not a part-filled one.
 * The parsed tables are boiled down to sets of keys, and the values of each level are looked up in
 * those sets. An accepted level is stored as text, so its data has to be parsed again by whoever
 * builds it.
 */
#include "game/AssetCatalog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "game/JsonReader.h"

namespace fs = std::filesystem;

namespace {

// The label is the name errors carry, the path is the real place on disk. Binary mode keeps the
// bytes as they are, with no line-end translation. An empty file is no failure here: it gives an
// empty text and is left to the parser.
engine::Result<AssetText> ReadText(const fs::path& path, std::string label) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return engine::Fail(label + ": cannot open " + path.string());
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return engine::Fail(label + ": cannot read " + path.string());
    return AssetText{std::move(label), buf.str()};
}

// The lookups a level needs, gathered once per catalog.
struct TableKeys {
    std::set<int> sizes;
    std::set<int> directions;
    std::set<int> colors;
    // These defaults serve a check against a finished catalog, which does not keep the names of
    // its table files. The loader overwrites them with the names its texts came with.
    std::string sizesFile = kCarSizesFile;
    std::string directionsFile = kDirectionsFile;
    std::string materialsFile = kCarMaterialsFile;
};

// Repeated keys fall together in the sets, and a table that was left empty gives an empty set.
TableKeys KeysOf(const AssetCatalog& c) {
    TableKeys k;
    for (const auto& s : c.sizes.sizeAttributes) k.sizes.insert(s.index);
    for (const auto& d : c.directions.directions) k.directions.insert(d.index);
    // The general table is enough for car bodies too: the materials parser has made sure that each
    // size table holds every general colour.
    for (const auto& a : c.materials.carMaterialConfig.colorAttributes)
        k.colors.insert(int(a.carColorType));
    return k;
}

// Where a checked value sits: /LevelData/<list>/<i>[/<sub>/<k>]/<field>. Built
// only for a fault: every shipped level is checked at start.
struct Where {
    const char* list;
    size_t i;
    // k is read only when this is set.
    const char* sub;  // null: the field is on the list's element itself
    size_t k;
    const char* field;
    // {"GarageInfo", 2, "cars", 0, "carColor"} gives /LevelData/GarageInfo/2/cars/0/carColor. With
    // sub and field both null, as for the passenger queue, the path ends at the index:
    // /LevelData/GuestColor/4.
    std::string Pointer() const {
        std::string at = JsonChild(JsonChild(std::string("/LevelData"), list), i);
        if (sub) at = JsonChild(JsonChild(at, sub), k);
        return field ? JsonChild(at, field) : at;
    }
};

// The checks return nothing: a fault is recorded in the reader, which CheckLevel asks once at the
// end. The keys are held by reference and must outlive the checker.
class LevelChecker {
  public:
    LevelChecker(std::string_view fileName, const TableKeys& keys) : r_(fileName), keys_(keys) {}

    void Size(const Where& at, int v) {
        if (!keys_.sizes.count(v))
            r_.Fail(at.Pointer(),
                    "size key " + std::to_string(v) + " is not in " + keys_.sizesFile);
    }
    void Direction(const Where& at, int v) {
        if (!keys_.directions.count(v))
            r_.Fail(at.Pointer(),
                    "direction key " + std::to_string(v) + " is not in " + keys_.directionsFile);
    }
    void Color(const Where& at, int v) {
        if (!keys_.colors.count(v))
            r_.Fail(at.Pointer(), "colour " + std::to_string(v) +
                                      " is not in the general colour table of " +
                                      keys_.materialsFile);
    }
    // Garages and belts both keep their waiting cars under "cars", so the list name is all that
    // differs in the path.
    void Queued(const char* list, size_t i, const std::vector<CarInGarage>& cars) {
        for (size_t k = 0; k < cars.size(); ++k) {
            Color({list, i, "cars", k, "carColor"}, cars[k].carColor);
            Size({list, i, "cars", k, "carSize"}, cars[k].carSize);
        }
    }
    JsonReader& reader() { return r_; }

  private:
    JsonReader r_;
    const TableKeys& keys_;
};

engine::Result<void> CheckLevel(const LevelDataJson& level, std::string_view fileName,
                                const TableKeys& keys) {
    LevelChecker c(fileName, keys);
    const LevelDataAtrribute& d = level.LevelData;
    for (size_t i = 0; i < d.CarInfo.size(); ++i) {
        const CarAtrributeJson& car = d.CarInfo[i];
        c.Color({"CarInfo", i, nullptr, 0, "carColor"}, car.carColor);
        c.Size({"CarInfo", i, nullptr, 0, "carSize"}, car.carSize);
        c.Direction({"CarInfo", i, nullptr, 0, "carDirection"}, car.carDirection);
    }
    for (size_t i = 0; i < d.GarageInfo.size(); ++i) {
        const Garage& g = d.GarageInfo[i];
        // Only garages are held to this; a belt without cars passes. The call to Queued below then
        // simply has nothing to loop over.
        if (g.cars.empty())
            c.reader().Fail(Where{"GarageInfo", i, nullptr, 0, "cars"}.Pointer(),
                            "a garage needs at least one car");
        c.Queued("GarageInfo", i, g.cars);
        c.Direction({"GarageInfo", i, nullptr, 0, "direction"}, g.direction);
    }
    for (size_t i = 0; i < d.ConveyorBeltInfo.size(); ++i)
        c.Queued("ConveyorBeltInfo", i, d.ConveyorBeltInfo[i].cars);
    // Without passengers the queue is never emptied: the level would never end.
    if (d.GuestColor.empty())
        c.reader().Fail("/LevelData/GuestColor", "a level needs at least one passenger");
    // The entries are plain numbers, not objects, hence no field name in the path.
    for (size_t i = 0; i < d.GuestColor.size(); ++i)
        c.Color({"GuestColor", i, nullptr, 0, nullptr}, d.GuestColor[i]);
    if (!c.reader().ok()) return c.reader().TakeError();
    return {};
}

// Keeps a parse result or adds its error as one more line.
template <typename T>
bool Take(engine::Result<T> result, T& out, std::vector<std::string>& errors) {
    // On failure `out` keeps what it held, so a table that did not parse stays at its defaults in
    // the catalog being built.
    if (!result.ok()) {
        errors.push_back(result.error());
        return false;
    }
    out = std::move(result.value());
    return true;
}

// Newlines go between the lines, with none after the last, so a single error comes back unchanged.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}

}  // namespace

engine::Result<AssetTexts> ReadAssetTexts(const std::string& assetsDir,
                                          const std::string& levelsDir) {
    const fs::path root(assetsDir);
    AssetTexts texts;
    std::vector<std::string> errors;
    const std::pair<AssetText*, const char*> configs[] = {{&texts.coins, kCoinsFile},
                                                          {&texts.sizes, kCarSizesFile},
                                                          {&texts.directions, kDirectionsFile},
                                                          {&texts.materials, kCarMaterialsFile},
                                                          {&texts.templates, kCarTemplatesFile},
                                                          {&texts.garageBelt, kGarageBeltFile}};
    // A file that cannot be read adds its line and the loop goes on, so one run names all the
    // unreadable files.
    for (const auto& [slot, name] : configs) Take(ReadText(root / name, name), *slot, errors);

    fs::path dir = levelsDir.empty() ? root / "levels" : fs::path(levelsDir);
    dir = dir.lexically_normal();
    // A trailing slash leaves the last part of the path empty: "my/levels/" has no file name, and
    // its parent path is "my/levels". Without this step the folder name in level labels would be
    // empty.
    if (!dir.has_filename()) dir = dir.parent_path();
    const std::string folder = dir.filename().string();

    std::error_code ec;
    std::vector<std::string> names;
    // The error_code overloads report a missing or unreadable folder in `ec` instead of throwing.
    fs::directory_iterator it(dir, ec), end;
    if (ec) {
        errors.push_back(folder + ": cannot list the level folder " + dir.string() + ": " +
                         ec.message());
    } else {
        for (; it != end; it.increment(ec)) {
            // A failed increment is noticed before the entry is touched; its message is added
            // after the loop.
            if (ec) break;
            // A separate code keeps one odd entry from ending the listing: if its type cannot be
            // found out, it counts as no regular file and is skipped.
            std::error_code fec;
            if (!it->is_regular_file(fec) || it->path().extension() != ".json") continue;
            names.push_back(it->path().filename().string());
        }
        if (ec) errors.push_back(folder + ": cannot list the level folder: " + ec.message());
        // Directory order is unspecified, and the position in this list becomes the level number.
        // The order is by character, so "level_10.json" comes before "level_2.json"; zero-padded
        // numbers keep the natural order.
        std::sort(names.begin(), names.end());
        // The test of `ec` avoids a second line for a listing that broke off early.
        if (names.empty() && !ec) errors.push_back(folder + ": no level files (*.json)");
    }
    for (const std::string& n : names) {
        AssetText t;
        if (Take(ReadText(dir / n, folder + "/" + n), t, errors))
            texts.levels.push_back(std::move(t));
    }
    // One unreadable file fails the whole read, so a gap in the list cannot shift the level
    // numbers.
    if (!errors.empty()) return engine::Fail(JoinLines(errors));
    return texts;
}

engine::Result<AssetCatalog> LoadAssetCatalogFromMemory(const AssetTexts& texts) {
    AssetCatalog c;
    std::vector<std::string> errors;
    bool tables = Take(ParseCoinSO(texts.coins.text, texts.coins.fileName), c.coins, errors);
    // &= evaluates its right side even when `tables` is already false, where && would skip the
    // remaining parsers and hide their errors.
    tables &= Take(ParseCarSizeSO(texts.sizes.text, texts.sizes.fileName), c.sizes, errors);
    tables &= Take(ParseCarDirectionSO(texts.directions.text, texts.directions.fileName),
                   c.directions, errors);
    tables &= Take(ParseCarMaterials(texts.materials.text, texts.materials.fileName), c.materials,
                   errors);
    tables &= Take(ParseCarTemplates(texts.templates.text, texts.templates.fileName), c.templates,
                   errors);
    GarageBeltConfig garageBelt;
    // The outcome is kept out of `tables` because no level check looks at garage or belt settings:
    // a fault here still lets the levels be checked.
    if (Take(ParseGarageBelt(texts.garageBelt.text, texts.garageBelt.fileName), garageBelt,
             errors)) {
        c.garage = garageBelt.garage;
        c.belt = garageBelt.belt;
    }
    if (tables) {
        // This compares two files, so it waits until both have parsed. A failure also turns off
        // the table checks of the levels below.
        auto named = CheckSizeTemplates(c.sizes, texts.sizes.fileName, c.templates,
                                        texts.templates.fileName);
        if (!named.ok()) {
            errors.push_back(named.error());
            tables = false;
        }
    }

    // Levels are parsed even when a table failed, so one run shows every bad
    // file; only the table checks need the tables.
    TableKeys keys = KeysOf(c);
    keys.sizesFile = texts.sizes.fileName;
    keys.directionsFile = texts.directions.fileName;
    keys.materialsFile = texts.materials.fileName;
    c.levels.reserve(texts.levels.size());
    for (const AssetText& t : texts.levels) {
        // The data serves the check only: the game parses the level it builds.
        LevelDataJson data;
        if (!Take(ParseLevelText(t.text, t.fileName), data, errors)) continue;
        if (tables) {
            auto fits = CheckLevel(data, t.fileName, keys);
            if (!fits.ok()) {
                errors.push_back(fits.error());
                continue;
            }
        }
        // Skipping a bad level would move the later ones down a number, but its error line already
        // makes the load fail below.
        c.levels.push_back({t.fileName, t.text});
    }
    // Texts read from disk have passed this test before; it matters for texts put together in
    // memory.
    if (texts.levels.empty()) errors.push_back("levels: no level texts");
    if (!errors.empty()) return engine::Fail(JoinLines(errors));
    return c;
}

engine::Result<AssetCatalog> LoadAssetCatalog(const std::string& assetsDir,
                                              const std::string& levelsDir) {
    auto texts = ReadAssetTexts(assetsDir, levelsDir);
    // Parsing starts only when every file could be read, so read errors and parse errors do not
    // appear together.
    if (!texts.ok()) return engine::Fail(texts.error());
    return LoadAssetCatalogFromMemory(texts.value());
}

engine::Result<LevelDataJson> ParseLevel(const LevelFile& level) {
    // Only the text is parsed again; the table checks are not repeated.
    return ParseLevelText(level.text, level.fileName);
}

engine::Result<void> CheckLevelAgainstTables(const LevelDataJson& level, std::string_view fileName,
                                             const AssetCatalog& catalog) {
    // The key sets are rebuilt on each call. To check many levels against one catalog, gather them
    // once and call CheckLevel, as the loader does.
    return CheckLevel(level, fileName, KeysOf(catalog));
}
