/*
 * Checks the asset loader from both sides: the shipped config files must load and hold values that
 * fit one another, and copies with one thing broken must be refused with an error naming the file,
 * the JSON pointer and the problem. ShippedTexts joins the real config texts with a small
 * in-memory level, so a refusal test starts from a good set and spoils one spot. Two tables of
 * rows drive the refusals, one for config files and one for levels that do not match the config
 * tables. Tests that need a real folder build it in a TempDir.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "cars/CarBox.h"
#include "game/AssetCatalog.h"
#include "game/ConfigAssets.h"
#include "game/JsonReader.h"

namespace fs = std::filesystem;

namespace {

// The build has to define CARPARK_SOURCE_DIR as a string literal. The tests read the asset files
// in the source tree, so editing one of those can change results here.
const std::string kAssets = std::string(CARPARK_SOURCE_DIR) + "/assets";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// string and no error here, so the problem surfaces later, when the text is parsed.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A level that uses every table: both sizes ends, garage and belt cars, a
// garage direction and every list a colour can sit in.
const char* kLevel = R"({"LevelData": {
  "GuestColor": [1, 4, 2, 10],
  "CarInfo": [
    {"carColor": 1, "carSize": 0, "carPosition": {"x": -1, "y": 2}, "carDirection": 0},
    {"carColor": 4, "carSize": 2, "carPosition": {"x": 1, "y": -2}, "carDirection": 6, "isMysteryCar": true}
  ],
  "GarageInfo": [{"cars": [{"carColor": 2, "carSize": 1}, {"carColor": 4, "carSize": 0}],
                  "garagePosition": {"x": 3, "y": 3}, "direction": 7}],
  "ConveyorBeltInfo": [{"conveyorBeltPosition": {"x": 0, "y": 5}, "cars": [{"carColor": 10, "carSize": 0}]}]
}})";

// The shipped config texts with one in-memory level.
AssetTexts ShippedTexts() {
    AssetTexts t;
    // Pairs a slot in `t` with its file. The same name serves as the path below kAssets and as the
    // name stored with the text, which is the one the loader puts in front of its errors, such as
    // "config/coins.json: ...".
    const std::pair<AssetText*, const char*> files[] = {{&t.coins, kCoinsFile},
                                                        {&t.sizes, kCarSizesFile},
                                                        {&t.directions, kDirectionsFile},
                                                        {&t.materials, kCarMaterialsFile},
                                                        {&t.templates, kCarTemplatesFile},
                                                        {&t.garageBelt, kGarageBeltFile}};
    for (const auto& [slot, name] : files)
        *slot = AssetText{name, ReadFile(fs::path(kAssets) / name)};
    t.levels.push_back(AssetText{"levels/level_001.json", kLevel});
    return t;
}

// Parsing with exceptions turned off gives a discarded value on bad input. A fatal ASSERT cannot
// be used in a function that returns a value, so a failure is recorded and the caller carries on
// with what was returned.
Json ParseOrDie(const std::string& text) {
    Json j = Json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded());
    return j;
}

// A folder of its own under the system temp dir (mkdtemp: two runs at once
// never share it), removed again at the end of the test.
struct TempDir {
    fs::path path;
    TempDir() {
        std::error_code ec;
        // mkdtemp writes the real name over the trailing XXXXXX, so it needs a writable buffer:
        // the string's own data, not a literal.
        std::string tmpl = (fs::temp_directory_path(ec) / "carpark_assets_XXXXXX").string();
        const char* made = mkdtemp(tmpl.data());
        EXPECT_NE(made, nullptr) << "cannot make a temp folder";
        path = made ? made : tmpl;
    }
    ~TempDir() {
        // The error_code overload reports a failed removal through `ec` instead of throwing, and
        // an exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file, so the text is on disk before the loader is called.
        std::ofstream(path / name, std::ios::binary) << text;
    }
};

// Straight-line distance, used here on colours as RGB points with channels from 0 to 1. Two
// colours that differ in one channel alone are as far apart as that difference; black to white is
// about 1.73.
float Dist(engine::Vec3 a, engine::Vec3 b) {
    return std::sqrt(glm::dot(a - b, a - b));
}

}  // namespace

TEST(ShippedAssets, LoadCleanlyWithTheAuthoredValues) {
    TempDir levels;
    // Written in the reverse of name order, so the order expected below cannot come from the order
    // of creation. The text file must be left out of the levels.
    levels.Write("level_010.json", kLevel);
    levels.Write("level_002.json", kLevel);
    levels.Write("notes.txt", "not a level");
    auto loaded = LoadAssetCatalog(kAssets, levels.path.string());
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const AssetCatalog& c = loaded.value();

    // These are the exact prices in the shipped coins.json; a change to that file needs the same
    // change here.
    EXPECT_EQ(c.coins.seat4coin, 3);
    EXPECT_EQ(c.coins.seat6coin, 5);
    EXPECT_EQ(c.coins.seat10coin, 8);
    EXPECT_EQ(c.coins.sortCoin, 90);
    EXPECT_EQ(c.coins.shuffleCoin, 90);
    EXPECT_EQ(c.coins.vipSlotCoin, 120);
    EXPECT_EQ(c.coins.revivalCoin, 100);
    EXPECT_EQ(c.coins.rewardCoin, 20);

    // Collected into a map keyed by index, so the order of rows in the file does not matter, while
    // a missing or extra size key still fails.
    std::map<int, std::string> sizes;
    for (const auto& s : c.sizes.sizeAttributes) sizes[s.index] = s.prefab;
    EXPECT_EQ(sizes, (std::map<int, std::string>{{0, "Seat4"}, {1, "Seat6"}, {2, "Seat10"}}));

    // Yaw in degrees by direction index. One step turns by -45, with the values kept between -135
    // and 180: index 4 is 180 in place of -180, and index 5 is 135 in place of -225.
    const float yaw[8] = {0, -45, -90, -135, 180, 135, 90, 45};
    ASSERT_EQ(c.directions.directions.size(), 8u);
    for (const auto& d : c.directions.directions) {
        // Fatal checks, because the index is used to read the 8-entry `yaw` array just below.
        ASSERT_GE(d.index, 0);
        ASSERT_LT(d.index, 8);
        EXPECT_EQ(d.direction, engine::Vec3(0, yaw[d.index], 0)) << "direction " << d.index;
    }

    // Levels in file-name order, other files left alone.
    ASSERT_EQ(c.levels.size(), 2u);
    // Levels are named by the last part of their folder plus the file name, not by the full path,
    // so the expected name is built from the temp folder's own random name.
    EXPECT_EQ(c.levels[0].fileName, levels.path.filename().string() + "/level_002.json");
    EXPECT_EQ(c.levels[1].fileName, levels.path.filename().string() + "/level_010.json");
    EXPECT_EQ(c.levels[0].text, kLevel);
    auto data = ParseLevel(c.levels[0]);
    ASSERT_TRUE(data.ok()) << data.error();
    EXPECT_EQ(data.value().LevelData.CarInfo.size(), 2u);
}

TEST(ShippedAssets, ColourTablesHoldTenDistinctColours) {
    auto loaded = LoadAssetCatalogFromMemory(ShippedTexts());
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const CarMaterialsConfig& m = loaded.value().materials;
    const auto& general = m.carMaterialConfig.colorAttributes;
    ASSERT_EQ(general.size(), 10u);
    // The general table has to list its colours in the same order as kAllColors, not merely hold
    // the same set.
    for (size_t i = 0; i < general.size(); ++i) EXPECT_EQ(general[i].carColorType, kAllColors[i]);

    // Colours a player must tell apart at a glance.
    for (size_t i = 0; i < general.size(); ++i)
        for (size_t k = i + 1; k < general.size(); ++k)
            EXPECT_GT(Dist(general[i].material.color, general[k].material.color), 0.2f)
                << ColorName(general[i].carColorType) << " vs "
                << ColorName(general[k].carColorType);

    // A size table's shade must still read as its own colour: nearest general colour.
    for (const MaterialSO* table : {&m.seat4Config, &m.seat6Config, &m.seat8Config}) {
        ASSERT_EQ(table->colorAttributes.size(), 10u);
        for (const ColorAttribute& a : table->colorAttributes) {
            // Linear search for the closest general colour. The comparison is strict, so on a tie
            // the earlier entry stays. A shade fails when it has drifted nearer to another colour
            // than to the one it is filed under.
            const ColorAttribute* nearest = &general[0];
            for (const ColorAttribute& g : general)
                if (Dist(g.material.color, a.material.color) <
                    Dist(nearest->material.color, a.material.color))
                    nearest = &g;
            EXPECT_EQ(nearest->carColorType, a.carColorType) << a.material.name;
        }
    }
    // The mystery cover gives no colour away.
    EXPECT_EQ(m.secretCar.name, "Mystery");
    // The cover must keep a distance from each general colour, or a mystery car would hint at one
    // of them.
    for (const ColorAttribute& g : general)
        EXPECT_GT(Dist(g.material.color, m.secretCar.color), 0.15f);
}

TEST(ShippedAssets, CarTemplatesFitTheirBodies) {
    auto loaded = LoadAssetCatalogFromMemory(ShippedTexts());
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const auto& templates = loaded.value().templates;
    ASSERT_EQ(templates.size(), 3u);
    // Template name, its car type and the number of seats. The seat list is checked against the
    // same number as passengerAmount, so the two cannot drift apart.
    const std::tuple<const char*, CarType, int> expected[] = {{"Seat4", CarType::Seat4, 4},
                                                              {"Seat6", CarType::Seat6, 6},
                                                              {"Seat10", CarType::Seat10, 10}};
    for (const auto& [name, type, seats] : expected) {
        SCOPED_TRACE(name);
        auto it = templates.find(name);
        // Fatal, since the iterator is dereferenced on the next line.
        ASSERT_NE(it, templates.end());
        const CarTemplateConfig& t = it->second;
        EXPECT_EQ(t.name, name);
        EXPECT_EQ(t.carType, type);
        EXPECT_EQ(t.passengerAmount, seats);
        ASSERT_EQ(int(t.seats.size()), seats);
        // Positions are measured from the middle of the body in x and z but from its bottom in y.
        // Seats therefore lie within plus or minus half the width and length, and between 0 and
        // the full height.
        const float halfW = t.size.x / 2, halfL = t.size.z / 2;
        for (const engine::Vec3& s : t.seats) {
            EXPECT_LT(std::abs(s.x), halfW);
            EXPECT_LT(std::abs(s.z), halfL);
            EXPECT_GT(s.y, 0);
            EXPECT_LT(s.y, t.size.y);
        }
        // Rays start just ahead of the front, inside the body's width, left on -x.
        EXPECT_LT(t.rayLeft.x, 0);
        // Exact equality is fine here: negating a float loses nothing, so a mirrored pair in the
        // file compares equal.
        EXPECT_EQ(t.rayRight.x, -t.rayLeft.x);
        EXPECT_LT(t.rayRight.x, halfW);
        EXPECT_GT(t.rayLeft.z, halfL);
        // The two points sit on the front corners of the body, at half the width to either side
        // and exactly at the front edge, unlike the rays, which start beyond it.
        EXPECT_FLOAT_EQ(t.pointLeft.x, -halfW);
        EXPECT_FLOAT_EQ(t.pointRight.x, halfW);
        EXPECT_FLOAT_EQ(t.pointLeft.z, halfL);
        EXPECT_GT(t.passengerGetIn.z, halfL);
        // The easing starts and ends at rest and never runs backwards.
        EXPECT_FLOAT_EQ(t.curve.Evaluate(0), 0);
        EXPECT_FLOAT_EQ(t.curve.Evaluate(1), 1);
        float last = 0;
        // Samples the curve at steps of 0.05 from 0.05 to 1 and compares a value with the one
        // before. Flat stretches pass, a drop fails.
        for (int i = 1; i <= 20; ++i) {
            float v = t.curve.Evaluate(i / 20.0f);
            EXPECT_GE(v, last);
            last = v;
        }
        EXPECT_LT(t.curve.Evaluate(0.1f), 0.1f);  // eases in
        EXPECT_GT(t.curve.Evaluate(0.9f), 0.9f);  // eases out
    }
}

TEST(ShippedAssets, GarageExitRaysSeeEveryCarItReleases) {
    auto loaded = LoadAssetCatalogFromMemory(ShippedTexts());
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const AssetCatalog& c = loaded.value();
    const GarageTemplateConfig& g = c.garage;
    const float reach = 4.5f;  // the exit rays' length
    // Runs over the size table and not over the templates, because the distance to the mouth
    // depends on the size key and the body length on the prefab it names.
    for (const CarSizeAttribute& size : c.sizes.sizeAttributes) {
        const CarTemplateConfig& t = c.templates.at(size.prefab);
        SCOPED_TRACE(t.name);
        // A released car rests 1.5 beyond its mouth. The rays start behind it
        // (a ray from inside a box misses that box) and reach it...
        const float nearEnd =
            g.spawnPos.z + CarBox::MouthDistance(size.index) + 1.5f - t.size.z / 2;
        for (const engine::Vec3& ray : {g.checkLeft, g.checkRight}) {
            EXPECT_LT(ray.z, nearEnd);
            EXPECT_LE(nearEnd, ray.z + reach);
        }
        // ...and both rays run through its body.
        EXPECT_LT(std::abs(g.checkLeft.x), t.size.x / 2);
        EXPECT_LT(std::abs(g.checkRight.x), t.size.x / 2);
        EXPECT_GT(g.checkLeft.y, 0);
        EXPECT_LT(g.checkLeft.y, t.size.y);
    }
}

TEST(StrictJson, FindsDuplicateKeysAtTheirPointer) {
    struct Case {
        const char* text;
        // The whole message is compared. Its path is a JSON pointer: array elements appear by
        // index, so a repeat in the second object of "a" is /a/1/x, and inside a key "/" is
        // written ~1 and "~" is written ~0. The last row repeats "k" in separate objects, which is
        // allowed.
        const char* error;  // nullptr: no duplicate
    } cases[] = {
        {R"({"a": 1, "a": 2})", "f.json: /a: duplicate key"},
        {R"({"a": [{"x": 1}, {"x": 1, "y": 2, "x": 3}]})", "f.json: /a/1/x: duplicate key"},
        {R"({"a": [[1, 2], [3]], "b": [0, {"c": 1, "c": 1}]})", "f.json: /b/1/c: duplicate key"},
        {R"({"a/b": {"m~n": 1, "m~n": 2}})", "f.json: /a~1b/m~0n: duplicate key"},
        {R"({"a": {"k": 1}, "b": {"k": 1}, "c": [{"k": 1}, {"k": 2}]})", nullptr},
    };
    for (const Case& c : cases) {
        auto r = ParseJsonStrict(c.text, "f.json");
        if (!c.error) {
            // gtest evaluates the streamed text only when the check fails, so error() is not
            // called on a good result.
            EXPECT_TRUE(r.ok()) << c.text << ": " << r.error();
        } else {
            ASSERT_FALSE(r.ok()) << c.text;
            EXPECT_EQ(r.error(), c.error);
        }
    }
}

// One way to spoil a shipped config file. The name becomes part of the gtest test name, so it has
// to be unique in the table and made of letters, digits and underscores.
struct BadConfig {
    const char* name;
    // Pointer to member: picks which text of an AssetTexts the row works on, without being tied to
    // a particular object.
    AssetText AssetTexts::*file;
    std::function<void(Json&)> edit;  // applied to the shipped text...
    const char* rawText;              // ...or, when set, the whole text
    const char* expected;
};

class BadConfigFile : public testing::TestWithParam<BadConfig> {};

TEST_P(BadConfigFile, IsRefusedNamingFileAndKey) {
    const BadConfig& row = GetParam();
    AssetTexts texts = ShippedTexts();
    // A reference into the local copy, so changing `file` changes what is handed to the loader,
    // and other rows still get the unedited texts.
    AssetText& file = texts.*row.file;
    // Raw text is for input that cannot be made by editing a parsed value: a Json object holds a
    // key once, so a duplicate key would be lost, and broken syntax cannot be dumped at all.
    if (row.rawText) {
        file.text = row.rawText;
    } else {
        Json j = ParseOrDie(file.text);
        row.edit(j);
        file.text = j.dump(2);
    }
    auto r = LoadAssetCatalogFromMemory(texts);
    ASSERT_FALSE(r.ok()) << row.name;
    // A substring match, so a row still passes if the loader reports further problems that follow
    // from the same edit.
    EXPECT_NE(r.error().find(row.expected), std::string::npos) << r.error();
}

// Fills the `edit` field in rows that bring their own raw text; the test does not call it for
// them.
const auto kNoEdit = [](Json&) {};

// A row makes one change to the shipped data, and many lean on values already there. For instance,
// setting maxTimeToMove to 0.05 is refused because the shipped minimum is larger, and giving entry
// 2 of a size table colour 1 clashes because entry 0 is Red already. After changing a shipped
// file, check that its rows still break the rule they name.
INSTANTIATE_TEST_SUITE_P(
    ConfigAssets, BadConfigFile,
    testing::Values(
        // Coins
        BadConfig{"coins_missing_key", &AssetTexts::coins, [](Json& j) { j.erase("rewardCoin"); },
                  nullptr, "config/coins.json: /rewardCoin: missing key"},
        BadConfig{"coins_string", &AssetTexts::coins, [](Json& j) { j["sortCoin"] = "90"; },
                  nullptr, "config/coins.json: /sortCoin: expected an integer"},
        BadConfig{"coins_fraction", &AssetTexts::coins, [](Json& j) { j["seat4coin"] = 3.5; },
                  nullptr, "config/coins.json: /seat4coin: expected an integer"},
        BadConfig{"coins_negative", &AssetTexts::coins, [](Json& j) { j["revivalCoin"] = -1; },
                  nullptr, "config/coins.json: /revivalCoin: expected 0 or more coins"},
        BadConfig{
            "coins_duplicate_key", &AssetTexts::coins, kNoEdit,
            R"({"seat4coin": 3, "seat6coin": 5, "seat10coin": 8, "sortCoin": 90, "shuffleCoin": 90,
                      "vipSlotCoin": 120, "revivalCoin": 100, "rewardCoin": 20, "seat4coin": 4})",
            "config/coins.json: /seat4coin: duplicate key"},
        BadConfig{"coins_not_json", &AssetTexts::coins, kNoEdit, R"({"seat4coin": 3,,})",
                  "config/coins.json: not valid JSON"},
        BadConfig{"coins_root_array", &AssetTexts::coins, kNoEdit, "[3, 5, 8]",
                  "config/coins.json: expected a JSON object at the top level"},
        // Sizes
        BadConfig{"sizes_missing_table", &AssetTexts::sizes,
                  [](Json& j) { j.erase("sizeAttributes"); }, nullptr,
                  "config/car_sizes.json: /sizeAttributes: missing key"},
        BadConfig{"sizes_duplicate_index", &AssetTexts::sizes,
                  [](Json& j) { j["sizeAttributes"][2]["index"] = 0; }, nullptr,
                  "config/car_sizes.json: /sizeAttributes/2/index: size key 0 is already used by "
                  "/sizeAttributes/0"},
        BadConfig{"sizes_prefab_number", &AssetTexts::sizes,
                  [](Json& j) { j["sizeAttributes"][1]["prefab"] = 6; }, nullptr,
                  "config/car_sizes.json: /sizeAttributes/1/prefab: expected a string"},
        BadConfig{"sizes_unknown_template", &AssetTexts::sizes,
                  [](Json& j) { j["sizeAttributes"][2]["prefab"] = "Seat8"; }, nullptr,
                  "config/car_sizes.json: /sizeAttributes/2/prefab: no car template \"Seat8\" in "
                  "config/car_templates.json"},
        BadConfig{"sizes_missing_index", &AssetTexts::sizes,
                  [](Json& j) { j["sizeAttributes"][0].erase("index"); }, nullptr,
                  "config/car_sizes.json: /sizeAttributes/0/index: missing key"},
        // Directions
        BadConfig{
            "directions_two_numbers", &AssetTexts::directions,
            [](Json& j) {
                // Two numbers where three are needed. The error points at the array as a whole,
                // whereas the next row, with a wrong type inside it, must name the element.
                j["directions"][3]["direction"] = Json::array({0, 90});
            },
            nullptr,
            "config/directions.json: /directions/3/direction: expected an array of 3 numbers"},
        BadConfig{"directions_string_angle", &AssetTexts::directions,
                  [](Json& j) { j["directions"][0]["direction"][1] = "90"; }, nullptr,
                  "config/directions.json: /directions/0/direction/1: expected a number"},
        BadConfig{"directions_duplicate_index", &AssetTexts::directions,
                  [](Json& j) { j["directions"][7]["index"] = 4; }, nullptr,
                  "config/directions.json: /directions/7/index: direction key 4 is already used by "
                  "/directions/4"},
        BadConfig{"directions_duplicate_key", &AssetTexts::directions, kNoEdit,
                  R"({"directions": [{"index": 0, "direction": [0, 0, 0], "index": 1}]})",
                  "config/directions.json: /directions/0/index: duplicate key"},
        // Colour tables
        BadConfig{"materials_missing_table", &AssetTexts::materials,
                  [](Json& j) { j.erase("seat8Config"); }, nullptr,
                  "config/car_materials.json: /seat8Config: missing key"},
        BadConfig{"materials_missing_secret", &AssetTexts::materials,
                  [](Json& j) { j.erase("secretCar"); }, nullptr,
                  "config/car_materials.json: /secretCar: missing key"},
        BadConfig{
            "materials_duplicate_colour", &AssetTexts::materials,
            [](Json& j) { j["seat6Config"]["colorAttributes"][2]["carColorType"] = 1; }, nullptr,
            "config/car_materials.json: /seat6Config/colorAttributes/2/carColorType: colour Red is "
            "already in this table at /seat6Config/colorAttributes/0"},
        BadConfig{
            "materials_size_table_short", &AssetTexts::materials,
            [](Json& j) { j["seat4Config"]["colorAttributes"].erase(9); }, nullptr,
            "config/car_materials.json: /seat4Config/colorAttributes: 9 entries, fewer than the 10 "
            "of /carMaterialConfig/colorAttributes"},
        BadConfig{"materials_colour_missing", &AssetTexts::materials,
                  [](Json& j) { j["seat8Config"]["colorAttributes"][1]["carColorType"] = -1; },
                  nullptr,
                  "config/car_materials.json: /seat8Config/colorAttributes: no entry for Green"},
        // The lookup reads only as many entries as the general table has.
        BadConfig{"materials_colour_past_general_length", &AssetTexts::materials,
                  [](Json& j) {
                      // A reference into the document, so the edits below reach the text under
                      // test.
                      Json& list = j["seat8Config"]["colorAttributes"];
                      // Copied before the entry is overwritten, so that the full Green entry can
                      // be put back at the end.
                      Json green = list[1];
                      list[1]["carColorType"] = -1;
                      // Green is now the eleventh entry, at index 10. The table does hold it, but
                      // past the ten that are read, so the message must differ from the row above,
                      // where Green is gone altogether.
                      list.push_back(green);
                  },
                  nullptr,
                  "config/car_materials.json: /seat8Config/colorAttributes: no entry for Green "
                  "among its first 10"},
        BadConfig{"materials_not_a_colour", &AssetTexts::materials,
                  [](Json& j) { j["carMaterialConfig"]["colorAttributes"][0]["carColorType"] = 0; },
                  nullptr,
                  "config/car_materials.json: /carMaterialConfig/colorAttributes/0/carColorType: "
                  "colour value 0 "
                  "is not a colour"},
        BadConfig{"materials_colour_string", &AssetTexts::materials,
                  [](Json& j) { j["seat4Config"]["colorAttributes"][3]["carColorType"] = "Black"; },
                  nullptr,
                  "config/car_materials.json: /seat4Config/colorAttributes/3/carColorType: "
                  "expected an integer"},
        BadConfig{"materials_rgb_range", &AssetTexts::materials,
                  [](Json& j) {
                      // A channel on the 0 to 255 scale, where 0 to 1 is expected. Index 2 is the
                      // last channel, and the error must name it down to that number.
                      j["carMaterialConfig"]["colorAttributes"][4]["material"]["rgb"][2] = 255;
                  },
                  nullptr,
                  "config/car_materials.json: /carMaterialConfig/colorAttributes/4/material/rgb/2: "
                  "expected a "
                  "colour channel from 0 to 1"},
        BadConfig{"materials_no_name", &AssetTexts::materials,
                  [](Json& j) { j["secretCar"].erase("name"); }, nullptr,
                  "config/car_materials.json: /secretCar/name: missing key"},
        BadConfig{"materials_table_not_object", &AssetTexts::materials,
                  [](Json& j) { j["seat6Config"] = Json::array(); }, nullptr,
                  "config/car_materials.json: /seat6Config: expected an object"},
        // Car templates
        BadConfig{"templates_seats_count", &AssetTexts::templates,
                  [](Json& j) { j["Seat4"]["seats"].erase(0); }, nullptr,
                  "config/car_templates.json: /Seat4/seats: 3 seats, but passengerAmount is 4"},
        BadConfig{"templates_car_type", &AssetTexts::templates,
                  [](Json& j) { j["Seat6"]["carType"] = 0; }, nullptr,
                  "config/car_templates.json: /Seat6/carType: expected 1 (Seat4), 2 (Seat6) or 3 "
                  "(Seat10)"},
        BadConfig{"templates_missing_ray", &AssetTexts::templates,
                  [](Json& j) { j["Seat10"]["rayOrigins"].erase("right"); }, nullptr,
                  "config/car_templates.json: /Seat10/rayOrigins/right: missing key"},
        BadConfig{"templates_missing_points", &AssetTexts::templates,
                  [](Json& j) { j["Seat10"].erase("points"); }, nullptr,
                  "config/car_templates.json: /Seat10/points: missing key"},
        BadConfig{"templates_ray_length_string", &AssetTexts::templates,
                  [](Json& j) { j["Seat4"]["raycastLenght"] = "30"; }, nullptr,
                  "config/car_templates.json: /Seat4/raycastLenght: expected a number"},
        BadConfig{
            "templates_times_swapped", &AssetTexts::templates,
            [](Json& j) { j["Seat6"]["maxTimeToMove"] = 0.05; }, nullptr,
            "config/car_templates.json: /Seat6/maxTimeToMove: expected at least minTimeToMove"},
        BadConfig{"templates_zero_length", &AssetTexts::templates,
                  [](Json& j) { j["Seat4"]["size"][2] = 0; }, nullptr,
                  "config/car_templates.json: /Seat4/size/2: expected a number above 0"},
        BadConfig{"templates_seat_two_numbers", &AssetTexts::templates,
                  [](Json& j) {
                      // Replaces one seat and leaves four in the list, so the row tests the shape
                      // of a seat and does not trip the check against passengerAmount.
                      j["Seat4"]["seats"][1] = Json::array({0, 0});
                  },
                  nullptr,
                  "config/car_templates.json: /Seat4/seats/1: expected an array of 3 numbers"},
        BadConfig{"templates_no_get_in", &AssetTexts::templates,
                  [](Json& j) { j["Seat6"].erase("passengerGetIn"); }, nullptr,
                  "config/car_templates.json: /Seat6/passengerGetIn: missing key"},
        BadConfig{"templates_curve_one_key", &AssetTexts::templates,
                  [](Json& j) { j["Seat4"]["curve"].erase(1); }, nullptr,
                  "config/car_templates.json: /Seat4/curve: expected at least 2 keyframes"},
        BadConfig{"templates_curve_times", &AssetTexts::templates,
                  [](Json& j) { j["Seat4"]["curve"][1]["time"] = 0; }, nullptr,
                  "config/car_templates.json: /Seat4/curve/1/time: keyframe times must increase"},
        BadConfig{"templates_curve_short_of_target", &AssetTexts::templates,
                  [](Json& j) { j["Seat10"]["curve"][1]["value"] = 0.5; }, nullptr,
                  "config/car_templates.json: /Seat10/curve/1: the last keyframe must be time 1, "
                  "value 1"},
        BadConfig{"templates_curve_missing_tangent", &AssetTexts::templates,
                  [](Json& j) { j["Seat6"]["curve"][0].erase("outTangent"); }, nullptr,
                  "config/car_templates.json: /Seat6/curve/0/outTangent: missing key"},
        BadConfig{"templates_empty", &AssetTexts::templates, kNoEdit, "{}",
                  "config/car_templates.json: expected at least one car template"},
        // Garage and belt templates
        BadConfig{"garage_missing_ray", &AssetTexts::garageBelt,
                  [](Json& j) { j["garage"].erase("checkRight"); }, nullptr,
                  "config/garage_belt.json: /garage/checkRight: missing key"},
        BadConfig{"garage_unknown_key", &AssetTexts::garageBelt,
                  [](Json& j) {
                      // The required keys are still there; the extra one alone must cause the
                      // refusal, so a misspelt key does not go unnoticed.
                      j["garage"]["spawnPoint"] = Json::array({0, 0, 0});
                  },
                  nullptr, "config/garage_belt.json: /garage/spawnPoint: unknown key"},
        BadConfig{"belt_missing", &AssetTexts::garageBelt, [](Json& j) { j.erase("belt"); },
                  nullptr, "config/garage_belt.json: /belt: missing key"},
        BadConfig{"belt_speed_string", &AssetTexts::garageBelt,
                  [](Json& j) { j["belt"]["carSpeed"] = "1.2"; }, nullptr,
                  "config/garage_belt.json: /belt/carSpeed: expected a number"},
        BadConfig{"belt_stands_still", &AssetTexts::garageBelt,
                  [](Json& j) { j["belt"]["carSpeed"] = 0; }, nullptr,
                  "config/garage_belt.json: /belt/carSpeed: expected a number above 0"},
        BadConfig{"belt_typo", &AssetTexts::garageBelt, [](Json& j) { j["belt"]["carSpaces"] = 2; },
                  nullptr, "config/garage_belt.json: /belt/carSpaces: unknown key"},
        BadConfig{"belt_spawn_too_far_back", &AssetTexts::garageBelt,
                  [](Json& j) { j["belt"]["spawnPoint"][0] = 2.8; }, nullptr,
                  "config/garage_belt.json: /belt/spawnPoint/0: more than carSpace short of "
                  "targetX"},
        BadConfig{"belt_spawn_past_end", &AssetTexts::garageBelt,
                  [](Json& j) { j["belt"]["spawnPoint"][0] = 4.6; }, nullptr,
                  "config/garage_belt.json: /belt/spawnPoint/0: the belt runs towards +x"},
        BadConfig{"belt_marks_crossed", &AssetTexts::garageBelt,
                  [](Json& j) { j["belt"]["left"][0] = -3; }, nullptr,
                  "config/garage_belt.json: /belt/left/0: expected at least rigt's x"}),
    [](const testing::TestParamInfo<BadConfig>& info) { return std::string(info.param.name); });

// The same idea as BadConfig, but without a file field, since the rows all spoil the in-memory
// level. Here `expected` starts at the JSON pointer; the test adds the file name.
struct BadLevelForTables {
    const char* name;
    std::function<void(Json&)> edit;
    const char* expected;
};

class LevelAgainstTables : public testing::TestWithParam<BadLevelForTables> {};

TEST_P(LevelAgainstTables, IsRefusedNamingTheKey) {
    const BadLevelForTables& row = GetParam();
    AssetTexts texts = ShippedTexts();
    Json j = ParseOrDie(texts.levels[0].text);
    // Rows are given the LevelData object, not the root, so their edits start at keys such as
    // CarInfo while the expected pointers start with /LevelData.
    row.edit(j["LevelData"]);
    texts.levels[0].text = j.dump();
    auto r = LoadAssetCatalogFromMemory(texts);
    ASSERT_FALSE(r.ok()) << row.name;
    EXPECT_NE(r.error().find(std::string("levels/level_001.json: ") + row.expected),
              std::string::npos)
        << r.error();

    // The same check is there for a level read on its own.
    auto parsed = ParseLevelText(texts.levels[0].text, "levels/level_001.json");
    // Some rows may already be refused while the level is parsed, and then there is no value to
    // compare with the tables. When parsing does succeed, the table check has to catch the row by
    // itself.
    if (parsed.ok()) {
        // Loaded from an unedited set, because the failed load above gives no catalog to check
        // against.
        auto tables = LoadAssetCatalogFromMemory(ShippedTexts());
        ASSERT_TRUE(tables.ok());
        auto fits =
            CheckLevelAgainstTables(parsed.value(), "levels/level_001.json", tables.value());
        ASSERT_FALSE(fits.ok());
        EXPECT_NE(fits.error().find(row.expected), std::string::npos) << fits.error();
    }
}

// The values sit outside the shipped tables, which hold size keys 0 to 2, direction keys 0 to 7
// and ten colours: size 3 and direction 8 are one step too far. Indices such as cars/1 rely on
// kLevel having two cars in its garage and one on its belt, so a change to kLevel can break these
// rows.
INSTANTIATE_TEST_SUITE_P(
    AssetCatalog, LevelAgainstTables,
    testing::Values(
        BadLevelForTables{
            "car_size", [](Json& d) { d["CarInfo"][1]["carSize"] = 3; },
            "/LevelData/CarInfo/1/carSize: size key 3 is not in config/car_sizes.json"},
        BadLevelForTables{
            "car_direction", [](Json& d) { d["CarInfo"][0]["carDirection"] = 8; },
            "/LevelData/CarInfo/0/carDirection: direction key 8 is not in config/directions.json"},
        BadLevelForTables{
            "car_colour", [](Json& d) { d["CarInfo"][1]["carColor"] = 0; },
            "/LevelData/CarInfo/1/carColor: colour 0 is not in the general colour table of "
            "config/car_materials.json"},
        // A missing carColor reads as 0, which no table holds.
        BadLevelForTables{"car_colour_absent", [](Json& d) { d["CarInfo"][0].erase("carColor"); },
                          "/LevelData/CarInfo/0/carColor: colour 0 is not"},
        BadLevelForTables{"guest_none", [](Json& d) { d["GuestColor"][2] = -1; },
                          "/LevelData/GuestColor/2: colour -1 is not in the general colour table"},
        // No passengers: the queue never empties, so the level would never end.
        BadLevelForTables{"no_passengers", [](Json& d) { d["GuestColor"] = Json::array(); },
                          "/LevelData/GuestColor: a level needs at least one passenger"},
        BadLevelForTables{"garage_car_size",
                          [](Json& d) { d["GarageInfo"][0]["cars"][1]["carSize"] = 7; },
                          "/LevelData/GarageInfo/0/cars/1/carSize: size key 7 is not in"},
        BadLevelForTables{"garage_car_colour",
                          [](Json& d) { d["GarageInfo"][0]["cars"][0]["carColor"] = 11; },
                          "/LevelData/GarageInfo/0/cars/0/carColor: colour 11 is not"},
        BadLevelForTables{"garage_direction", [](Json& d) { d["GarageInfo"][0]["direction"] = 9; },
                          "/LevelData/GarageInfo/0/direction: direction key 9 is not in"},
        BadLevelForTables{"garage_empty",
                          [](Json& d) { d["GarageInfo"][0]["cars"] = Json::array(); },
                          "/LevelData/GarageInfo/0/cars: a garage needs at least one car"},
        BadLevelForTables{"belt_car_colour",
                          [](Json& d) { d["ConveyorBeltInfo"][0]["cars"][0]["carColor"] = 11; },
                          "/LevelData/ConveyorBeltInfo/0/cars/0/carColor: colour 11 is not"},
        BadLevelForTables{"belt_car_size",
                          [](Json& d) { d["ConveyorBeltInfo"][0]["cars"][0]["carSize"] = -1; },
                          "/LevelData/ConveyorBeltInfo/0/cars/0/carSize: size key -1 is not in"}),
    [](const testing::TestParamInfo<BadLevelForTables>& info) {
        return std::string(info.param.name);
    });

TEST(AssetCatalog, ReportsEveryBadFileOnItsOwnLine) {
    AssetTexts texts = ShippedTexts();
    // Valid JSON with a single key, so this file fails on missing keys, while the second level
    // fails on syntax. Both must be reported by the same load: one bad file does not hide the
    // next.
    texts.coins.text = R"({"seat4coin": 3})";
    texts.levels.push_back(AssetText{"levels/level_002.json", "{"});
    texts.levels.push_back(AssetText{"levels/level_003.json", kLevel});
    auto r = LoadAssetCatalogFromMemory(texts);
    ASSERT_FALSE(r.ok());
    const std::string& e = r.error();
    // The newline is part of the match: it shows that the message ends its line there and that
    // nothing is run together with it.
    EXPECT_NE(e.find("config/coins.json: /seat6coin: missing key\n"), std::string::npos) << e;
    EXPECT_NE(e.find("levels/level_002.json: not valid JSON"), std::string::npos) << e;
    // The two good levels, one before and one after the broken one, must not be mentioned.
    EXPECT_EQ(e.find("level_001"), std::string::npos) << e;
    EXPECT_EQ(e.find("level_003"), std::string::npos) << e;
}

TEST(AssetCatalog, MissingFilesAndEmptyLevelFolderAreErrors) {
    TempDir empty;
    // With one argument the loader looks for the levels under the asset folder as well, so in an
    // empty folder the config files and the level folder are missing together, and a single error
    // has to list them.
    auto noConfig = LoadAssetCatalog(empty.path.string());
    ASSERT_FALSE(noConfig.ok());
    EXPECT_NE(noConfig.error().find("config/coins.json: cannot open"), std::string::npos)
        << noConfig.error();
    EXPECT_NE(noConfig.error().find("config/car_templates.json: cannot open"), std::string::npos);
    EXPECT_NE(noConfig.error().find("config/garage_belt.json: cannot open"), std::string::npos);
    EXPECT_NE(noConfig.error().find("levels: cannot list the level folder"), std::string::npos)
        << noConfig.error();

    // Makes the folder exist and hold something, but no .json file. An existing folder without
    // levels is a different error from one that cannot be listed.
    empty.Write("readme.txt", "no levels here");
    // The config comes from the shipped assets, so the level folder is the one thing wrong in this
    // load.
    auto noLevels = LoadAssetCatalog(kAssets, empty.path.string());
    ASSERT_FALSE(noLevels.ok());
    EXPECT_NE(noLevels.error().find(empty.path.filename().string() + ": no level files (*.json)"),
              std::string::npos)
        << noLevels.error();

    AssetTexts texts = ShippedTexts();
    // The in-memory loader has no folder to name, so an empty list gets a message of its own.
    texts.levels.clear();
    auto none = LoadAssetCatalogFromMemory(texts);
    ASSERT_FALSE(none.ok());
    EXPECT_NE(none.error().find("no level texts"), std::string::npos);
}
