/*
 * Checks how level JSON becomes a LevelDataJson and how its values turn into scales, board
 * positions and enum names. Level wraps a fragment in the outer object, and Parse turns a text
 * into a record for the tests that expect success. The table kBadLevels serves twice: for the
 * error messages, and as input when LevelTextReader::Read is compared with ParseLevelTree. That
 * comparison also reads the shipped levels below CARPARK_SOURCE_DIR, so the source tree must be
 * present when the tests run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/Enums.h"
#include "game/LevelData.h"
#include "game/LevelTextReader.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_level_data {

namespace {

// Every kind of record, with values that differ from the empty ones.
const char* kFullLevel = R"({
  "LevelData": {
    "LevelScaleX": 1.5,
    "LevelScaleY": 2.5,
    "GuestColor": [4, 1, 10],
    "CarInfo": [
      {"carColor": 1, "carSize": 0, "carPosition": {"x": -1.5, "y": 2, "z": 9},
       "carDirection": 6, "isMysteryCar": false},
      {"carColor": 4, "carSize": 2, "carPosition": {"x": 3, "y": -4, "z": 0},
       "carDirection": 7, "isMysteryCar": true}
    ],
    "GarageInfo": [
      {"cars": [{"carColor": 2, "carSize": 1}, {"carColor": 9, "carSize": 0}],
       "garagePosition": {"x": 5, "y": 6, "z": 0}, "direction": 2}
    ],
    "ConveyorBeltInfo": [
      {"conveyorBeltPosition": {"x": -7, "y": 8}, "cars": [{"carColor": 3, "carSize": 2}]}
    ]
  }
})";

// A failed parse is recorded with EXPECT, because the ASSERT macros cannot be used in a function
// that returns a value. The caller then goes on with an empty record, so tests must assert a
// list's size before they index into it.
LevelDataJson Parse(const std::string& text) {
    auto r = ParseLevelText(text, "levels/test.json");
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? r.value() : LevelDataJson{};
}

// Takes the keys without their enclosing braces, so a test writes just the part it is about. The
// body is pasted in unchecked, which lets the tables below build broken JSON on purpose.
std::string Level(const std::string& levelDataBody) {
    return "{\"LevelData\": {" + levelDataBody + "}}";
}

}  // namespace

TEST(LevelText, ReadsEveryRecordInFileOrder) {
    LevelDataJson j = Parse(kFullLevel);
    const LevelDataAtrribute& d = j.LevelData;
    EXPECT_FLOAT_EQ(d.LevelScaleX, 1.5f);
    EXPECT_FLOAT_EQ(d.LevelScaleY, 2.5f);
    EXPECT_EQ(d.GuestColor, (std::vector<int>{4, 1, 10}));

    // Asserted rather than expected: after a failed parse the list is empty and the indexing below
    // would run out of bounds.
    ASSERT_EQ(d.CarInfo.size(), 2u);
    EXPECT_EQ(d.CarInfo[0].carColor, 1);
    EXPECT_EQ(d.CarInfo[0].carSize, 0);
    EXPECT_FLOAT_EQ(d.CarInfo[0].carPosition.x, -1.5f);
    EXPECT_FLOAT_EQ(d.CarInfo[0].carPosition.y, 2);
    EXPECT_FLOAT_EQ(d.CarInfo[0].carPosition.z, 9);
    EXPECT_EQ(d.CarInfo[0].carDirection, 6);
    EXPECT_FALSE(d.CarInfo[0].isMysteryCar);
    EXPECT_EQ(d.CarInfo[1].carColor, 4);
    EXPECT_EQ(d.CarInfo[1].carSize, 2);
    EXPECT_EQ(d.CarInfo[1].carDirection, 7);
    EXPECT_TRUE(d.CarInfo[1].isMysteryCar);

    ASSERT_EQ(d.GarageInfo.size(), 1u);
    // The order of the cars matters here, since the first one in the text is the first to leave
    // the garage.
    const Garage& g = d.GarageInfo[0];
    ASSERT_EQ(g.cars.size(), 2u);
    EXPECT_EQ(g.cars[0].carColor, 2);  // released first
    EXPECT_EQ(g.cars[0].carSize, 1);
    EXPECT_EQ(g.cars[1].carColor, 9);
    EXPECT_FLOAT_EQ(g.garagePosition.x, 5);
    EXPECT_FLOAT_EQ(g.garagePosition.y, 6);
    EXPECT_EQ(g.direction, 2);

    ASSERT_EQ(d.ConveyorBeltInfo.size(), 1u);
    EXPECT_FLOAT_EQ(d.ConveyorBeltInfo[0].conveyorBeltPosition.x, -7);
    EXPECT_FLOAT_EQ(d.ConveyorBeltInfo[0].conveyorBeltPosition.y, 8);
    ASSERT_EQ(d.ConveyorBeltInfo[0].cars.size(), 1u);
    EXPECT_EQ(d.ConveyorBeltInfo[0].cars[0].carColor, 3);
    EXPECT_EQ(d.ConveyorBeltInfo[0].cars[0].carSize, 2);
}

// The position objects, the garage's car and the lists GuestColor and CarInfo stay in the text
// although they are empty, because leaving them out is an error (see kBadLevels). Numbers that are
// left out read as 0 and flags as false.
TEST(LevelText, AbsentOptionalKeysReadAsEmpty) {
    // Every optional key left out, a non-zero "z" only to show it is kept.
    LevelDataJson j = Parse(Level(R"("GuestColor": [], "CarInfo": [{"carPosition": {"z": 3}}],
        "GarageInfo": [{"cars": [{}], "garagePosition": {}}],
        "ConveyorBeltInfo": [{"conveyorBeltPosition": {}, "cars": []}])"));
    const LevelDataAtrribute& d = j.LevelData;
    EXPECT_EQ(d.LevelScaleX, 0);
    EXPECT_EQ(d.LevelScaleY, 0);
    EXPECT_TRUE(d.GuestColor.empty());
    ASSERT_EQ(d.CarInfo.size(), 1u);
    const CarAtrributeJson& c = d.CarInfo[0];
    EXPECT_EQ(c.carColor, 0);
    EXPECT_EQ(c.carSize, 0);
    EXPECT_EQ(c.carDirection, 0);
    EXPECT_FALSE(c.isMysteryCar);
    EXPECT_EQ(c.carPosition.x, 0);
    EXPECT_EQ(c.carPosition.y, 0);
    EXPECT_EQ(c.carPosition.z, 3);
    ASSERT_EQ(d.GarageInfo.size(), 1u);
    EXPECT_EQ(d.GarageInfo[0].direction, 0);
    // Indexing cars[0] needs no size check of its own, as a garage with an empty car list is
    // refused by the parser.
    EXPECT_EQ(d.GarageInfo[0].cars[0].carColor, 0);
    EXPECT_EQ(d.GarageInfo[0].cars[0].carSize, 0);
    ASSERT_EQ(d.ConveyorBeltInfo.size(), 1u);
    EXPECT_TRUE(d.ConveyorBeltInfo[0].cars.empty());

    // Here the garage and belt sections are missing as a whole, where above they were present with
    // sparse records.
    LevelDataJson bare = Parse(Level(R"("GuestColor": [1], "CarInfo": [])"));
    EXPECT_TRUE(bare.LevelData.CarInfo.empty());
    EXPECT_TRUE(bare.LevelData.GarageInfo.empty());
    EXPECT_TRUE(bare.LevelData.ConveyorBeltInfo.empty());
}

TEST(LevelText, UnknownKeysAreIgnored) {
    // Puts an unknown key at four depths: beside LevelData, inside it, in a car and in a position.
    // The known keys next to them must still be read.
    LevelDataJson j = Parse(R"({"version": 3, "LevelData": {"GuestColor": [2], "Note": "x",
        "CarInfo": [{"carColor": 2, "carPosition": {"x": 1, "w": 5}, "speed": "fast"}]}})");
    ASSERT_EQ(j.LevelData.CarInfo.size(), 1u);
    EXPECT_EQ(j.LevelData.CarInfo[0].carColor, 2);
    EXPECT_EQ(j.LevelData.CarInfo[0].carPosition.x, 1);
}

// Compares the whole message, including the type that was found, while the table test below looks
// for a part of it. The index in the pointer counts from zero, so the third car is 2.
TEST(LevelText, ErrorNamesFileAndPointer) {
    auto r = ParseLevelText(Level(R"("GuestColor": [], "CarInfo": [
        {"carPosition": {}}, {"carPosition": {}}, {"carSize": "big", "carPosition": {}}])"),
                            "levels/level_003.json");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(
        r.error(),
        "levels/level_003.json: /LevelData/CarInfo/2/carSize: expected an integer, found a string");
}

// One refused text. The name becomes part of the test's name, so it must be unique and consist of
// letters, digits and underscores. The expected text is what follows the file name in the error,
// and may stop early.
struct BadLevel {
    const char* name;
    std::string text;
    const char* expected;
};

// Holds no state; it exists so that each row runs and fails as a test of its own.
class BadLevelText : public testing::TestWithParam<BadLevel> {};

TEST_P(BadLevelText, IsRefusedNamingTheKey) {
    const BadLevel& row = GetParam();
    auto r = ParseLevelText(row.text, "levels/bad.json");
    ASSERT_FALSE(r.ok()) << row.name;
    // The file prefix and the expected text are joined before the search, so the pointer must
    // follow the file name directly. What comes after is free: "expected an integer" also matches
    // when ", found a string" follows.
    EXPECT_NE(r.error().find(std::string("levels/bad.json: ") + row.expected), std::string::npos)
        << r.error();
}

// A valid car to put in front of a faulty one, so that the error has to name index 1 and not 0.
const char* kCar = R"({"carColor": 1, "carSize": 0, "carPosition": {"x": 0, "y": 0}})";

// Most rows break one rule and keep the other required keys valid, so that the error can only come
// from the key under test. Key names are case sensitive, as no_level_data shows, and values are
// not converted: true is no integer and 1 is no boolean. In size_too_big, 4294967297 is 2^32 + 1,
// which would turn into a plausible 1 if it were cut to 32 bits. A new row is also fed to the
// quick path test below.
const std::vector<BadLevel> kBadLevels = {
    BadLevel{"not_json", R"({"LevelData": {"GuestColor": [1,)",
             "not valid JSON: parse error at line 1"},
    BadLevel{"empty_text", "", "not valid JSON"},
    BadLevel{"trailing_garbage", R"({"LevelData": {"GuestColor": [], "CarInfo": []}} x)",
             "not valid JSON"},
    BadLevel{"root_not_object", "[1, 2]", "expected a JSON object at the top level"},
    BadLevel{"no_level_data", R"({"levelData": {}})", "/LevelData: missing key"},
    BadLevel{"level_data_array", R"({"LevelData": []})", "/LevelData: expected an object"},
    BadLevel{"no_car_info", Level(R"("GuestColor": [1])"), "/LevelData/CarInfo: missing key"},
    BadLevel{"no_guest_color", Level(R"("CarInfo": [])"), "/LevelData/GuestColor: missing key"},
    BadLevel{"guest_color_number", Level(R"("GuestColor": 3, "CarInfo": [])"),
             "/LevelData/GuestColor: expected an array"},
    BadLevel{"guest_color_element", Level(R"("GuestColor": [1, "red"], "CarInfo": [])"),
             "/LevelData/GuestColor/1: expected an integer"},
    BadLevel{"car_info_object", Level(R"("GuestColor": [], "CarInfo": {})"),
             "/LevelData/CarInfo: expected an array"},
    BadLevel{"car_not_object", Level(R"("GuestColor": [], "CarInfo": [5])"),
             "/LevelData/CarInfo/0: expected an object"},
    BadLevel{"scale_string", Level(R"("LevelScaleX": "2", "GuestColor": [], "CarInfo": [])"),
             "/LevelData/LevelScaleX: expected a number"},
    BadLevel{"color_fraction",
             Level(R"("GuestColor": [], "CarInfo": [{"carColor": 1.5, "carPosition": {}}])"),
             "/LevelData/CarInfo/0/carColor: expected an integer"},
    BadLevel{"size_too_big",
             Level(R"("GuestColor": [], "CarInfo": [{"carSize": 4294967297, "carPosition": {}}])"),
             "/LevelData/CarInfo/0/carSize: integer out of range"},
    BadLevel{"direction_bool",
             Level(R"("GuestColor": [], "CarInfo": [{"carDirection": true, "carPosition": {}}])"),
             "/LevelData/CarInfo/0/carDirection: expected an integer"},
    BadLevel{"mystery_number",
             Level(R"("GuestColor": [], "CarInfo": [{"isMysteryCar": 1, "carPosition": {}}])"),
             "/LevelData/CarInfo/0/isMysteryCar: expected a boolean"},
    BadLevel{"no_car_position", Level(R"("GuestColor": [], "CarInfo": [{"carColor": 1}])"),
             "/LevelData/CarInfo/0/carPosition: missing key"},
    BadLevel{"position_array", Level(R"("GuestColor": [], "CarInfo": [{"carPosition": [1, 2]}])"),
             "/LevelData/CarInfo/0/carPosition: expected an object"},
    BadLevel{"position_x_string",
             Level(R"("GuestColor": [], "CarInfo": [{"carPosition": {"x": "1"}}])"),
             "/LevelData/CarInfo/0/carPosition/x: expected a number"},
    BadLevel{"garage_info_object",
             Level(std::string(R"("GuestColor": [], "CarInfo": [], "GarageInfo": {})")),
             "/LevelData/GarageInfo: expected an array"},
    BadLevel{"garage_no_cars",
             Level(R"("GuestColor": [], "CarInfo": [], "GarageInfo": [{"garagePosition": {}}])"),
             "/LevelData/GarageInfo/0/cars: missing key"},
    BadLevel{
        "garage_empty_cars",
        Level(
            R"("GuestColor": [], "CarInfo": [], "GarageInfo": [{"cars": [], "garagePosition": {}}])"),
        "/LevelData/GarageInfo/0/cars: a garage needs at least one car"},
    BadLevel{"garage_no_position",
             Level(R"("GuestColor": [], "CarInfo": [], "GarageInfo": [{"cars": [{}]}])"),
             "/LevelData/GarageInfo/0/garagePosition: missing key"},
    BadLevel{"garage_car_size_string",
             Level(R"("GuestColor": [], "CarInfo": [], "GarageInfo": [{"garagePosition": {},
                          "cars": [{"carSize": 1}, {"carSize": "big"}]}])"),
             "/LevelData/GarageInfo/0/cars/1/carSize: expected an integer"},
    BadLevel{
        "garage_direction_string",
        Level(
            R"("GuestColor": [], "CarInfo": [], "GarageInfo": [{"cars": [{}], "garagePosition": {},
                          "direction": "left"}])"),
        "/LevelData/GarageInfo/0/direction: expected an integer"},
    BadLevel{"belt_no_position",
             Level(R"("GuestColor": [], "CarInfo": [], "ConveyorBeltInfo": [{"cars": []}])"),
             "/LevelData/ConveyorBeltInfo/0/conveyorBeltPosition: missing key"},
    BadLevel{
        "belt_no_cars",
        Level(
            R"("GuestColor": [], "CarInfo": [], "ConveyorBeltInfo": [{"conveyorBeltPosition": {}}])"),
        "/LevelData/ConveyorBeltInfo/0/cars: missing key"},
    BadLevel{"belt_car_not_object", Level(R"("GuestColor": [], "CarInfo": [], "ConveyorBeltInfo": [
                          {"conveyorBeltPosition": {}, "cars": [{}, 3]}])"),
             "/LevelData/ConveyorBeltInfo/0/cars/1: expected an object"},
    BadLevel{"duplicate_key_in_car",
             Level(std::string(R"("GuestColor": [], "CarInfo": [)") + kCar +
                   R"(, {"carSize": 1, "carPosition": {}, "carSize": 2}])"),
             "/LevelData/CarInfo/1/carSize: duplicate key"},
    BadLevel{"duplicate_car_info", Level(R"("GuestColor": [], "CarInfo": [], "CarInfo": [])"),
             "/LevelData/CarInfo: duplicate key"}};

// Without this function the tests would be numbered; with it a failure shows the row's name.
INSTANTIATE_TEST_SUITE_P(LevelText, BadLevelText, testing::ValuesIn(kBadLevels),
                         [](const testing::TestParamInfo<BadLevel>& info) {
                             return std::string(info.param.name);
                         });

// The quick path must read exactly what the tree reads, or decline: every
// text of this file's tables, texts at the edges of the number and key rules,
// and every shipped level, which it must also take (start-up relies on it).
TEST(LevelText, TheQuickPathReadsWhatTheTreeReadsOrDeclines) {
    // The refused texts go in as well, since the quick path must not accept something that the
    // tree rejects.
    std::vector<std::string> texts = {kFullLevel, Level(R"("GuestColor": [], "CarInfo": [])")};
    for (const BadLevel& b : kBadLevels) texts.push_back(b.text);
    // Bodies for Level, some valid and some not. 2147483647 and -2147483648 are the limits of a
    // 32-bit int, and 2147483648 is one past them. 9223372036854775808 is 2^63, one more than a
    // signed 64-bit integer holds. 1e39 is above the largest float, about 3.4e38, and 1e-50 is too
    // small for a float to tell from zero. Forms such as 01, "2.", ".5" and a trailing comma are
    // not JSON, though a lenient number reader might take them.
    const char* edges[] = {
        R"("GuestColor": [-0, 0, 2147483647, -2147483648], "CarInfo": [])",
        R"("GuestColor": [2147483648], "CarInfo": [])",
        R"("GuestColor": [1e2], "CarInfo": [])",
        R"("GuestColor": [01], "CarInfo": [])",
        R"("GuestColor": [-], "CarInfo": [])",
        R"("GuestColor": [1,], "CarInfo": [])",
        R"("GuestColor": [1 2], "CarInfo": [])",
        R"("GuestColor": [null], "CarInfo": [])",
        R"("LevelScaleX": 1E2, "LevelScaleY": -0.0, "GuestColor": [], "CarInfo": [])",
        R"("LevelScaleX": 0.1, "LevelScaleY": 1e-50, "GuestColor": [], "CarInfo": [])",
        R"("LevelScaleX": 1e39, "GuestColor": [], "CarInfo": [])",
        R"("LevelScaleX": 2., "GuestColor": [], "CarInfo": [])",
        R"("LevelScaleX": .5, "GuestColor": [], "CarInfo": [])",
        R"("LevelScaleX": 9223372036854775808, "GuestColor": [], "CarInfo": [])",
        R"("LevelScaleX": 123456789012345678901234567890, "GuestColor": [], "CarInfo": [])",
        R"("GuestColor": [], "CarInfo": [{"carPosition": {"x": 1.25e1, "y": -3, "z": 0},
            "isMysteryCar": true}, {"carPosition": {}, "isMysteryCar": false}])",
        R"("GuestColor": [], "CarInfo": [{"carPosition": {}, "isMysteryCar": tru}])",
        R"("GuestColor": [], "CarInfo": [{"carPosition": {}, "isMysteryCar": truex}])",
        R"("GuestColor": [], "CarInfo": [{"carSize": 1, "carPosition": {}}])",
        R"("GuestColor": [], "CarInfo": [{"carPosition": {"x": 1, "x": 2}}])",
        R"("GuestColor": [], "CarInfo": [], "GarageInfo": [], "ConveyorBeltInfo": [])",
        R"("GuestColor": [], "CarInfo": [], "ConveyorBeltInfo": [{"conveyorBeltPosition": {},
            "cars": []}])",
    };
    for (const char* e : edges) texts.push_back(Level(e));
    // The UTF-8 byte order mark in front of an otherwise valid level.
    texts.push_back("\xef\xbb\xbf" + Level(R"("GuestColor": [], "CarInfo": [])"));
    // The four whitespace characters JSON allows, around a level written without spaces after its
    // colons.
    texts.push_back(" \t\r\n" + Level(R"("GuestColor":[],"CarInfo":[])") + " \n");
    // A repeated key at the top level, where a reader that lets the last one win would end up with
    // an empty level.
    texts.push_back(R"({"LevelData": {"GuestColor": [], "CarInfo": []}, "LevelData": {}})");
    std::size_t shipped = 0;
    for (const auto& f :
         std::filesystem::directory_iterator(std::string(CARPARK_SOURCE_DIR) + "/assets/levels")) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        std::stringstream text;
        text << in.rdbuf();
        LevelDataJson quick;
        // Expected rather than asserted, so one run lists all the levels that are declined and not
        // just the first.
        EXPECT_TRUE(LevelTextReader::Read(text.str(), quick)) << f.path() << " takes the slow path";
        texts.push_back(text.str());
        ++shipped;
    }
    // Without this an empty folder would let the loop above pass without having checked anything.
    EXPECT_GT(shipped, 0u);
    std::size_t taken = 0;
    for (const std::string& t : texts) {
        // A fresh record for each text, so that nothing from an earlier read can hide or cause a
        // difference.
        LevelDataJson quick;
        // Declining is allowed here, even for a valid text; the shipped levels were already
        // required to be taken in the loop above.
        if (!LevelTextReader::Read(t, quick)) continue;
        ++taken;
        auto tree = ParseLevelTree(t, "levels/test.json");
        // Stops the test, because the next check needs the tree's value.
        ASSERT_TRUE(tree.ok()) << "the quick path took a text the tree refuses: " << t << "\n"
                               << tree.error();
        EXPECT_TRUE(tree.value() == quick) << "the two read different data: " << t;
    }
    // The shipped levels are in the list too, so they count towards taken. With all of them
    // accepted, at least six of the handwritten texts must be accepted as well, which keeps a
    // reader that declines nearly everything from passing.
    EXPECT_GT(taken, shipped + 5) << "the edge cases should reach the comparison too";
}

// The scales text is pasted in front of further keys, so a row that gives a scale must end with a
// comma. x and z are the scales expected from LevelScales.
struct ScaleCase {
    const char* name;
    const char* scales;  // the scale keys of the level, as written
    float x, z;
};

class LevelScaleRule : public testing::TestWithParam<ScaleCase> {};

// LevelScaleY decides for both axes. When it is 0 or absent, both scales become 1.23 and a given X
// is dropped, so X 2 alone still yields 1.23. Otherwise both are used as read, even an absent X,
// which gives 0 and 1.5 in y_only_x_absent.
TEST_P(LevelScaleRule, LooksAtLevelScaleYAlone) {
    const ScaleCase& c = GetParam();
    LevelDataJson j = Parse(Level(std::string(c.scales) + R"("GuestColor": [], "CarInfo": [])"));
    LevelScale s = LevelScales(j.LevelData);
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.z, c.z);
}

INSTANTIATE_TEST_SUITE_P(
    LevelText, LevelScaleRule,
    testing::Values(
        ScaleCase{"y_zero_x_two", R"("LevelScaleX": 2, "LevelScaleY": 0,)", 1.23f, 1.23f},
        ScaleCase{"neither_given", "", 1.23f, 1.23f},
        ScaleCase{"x_only", R"("LevelScaleX": 2,)", 1.23f, 1.23f},
        ScaleCase{"y_only_x_absent", R"("LevelScaleY": 1.5,)", 0.0f, 1.5f},
        ScaleCase{"both_given", R"("LevelScaleX": 0.8, "LevelScaleY": 1.5,)", 0.8f, 1.5f}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST(BoardPosition, MapsLevelYToWorldZAndIgnoresZ) {
    // World x is 2 * 1.23 = 2.46 and world z is -1 * 1.23 = -1.23. The level's z of 7 must not
    // show up in any coordinate, and the height stays 0.
    engine::Vec3 p = BoardPosition(CarVector3{2, -1, 7}, 1.23f, 1.23f);
    EXPECT_NEAR(p.x, 2.46f, 1e-5f);
    EXPECT_EQ(p.y, 0);
    EXPECT_NEAR(p.z, -1.23f, 1e-5f);

    // A zero X scale (LevelScaleY given alone) puts everything on world X 0.
    engine::Vec3 q = BoardPosition(CarVector3{5, 2, 0}, 0.0f, 1.5f);
    EXPECT_EQ(q.x, 0);
    // The level's y of 2 times 1.5; the zero X scale leaves this axis alone.
    EXPECT_FLOAT_EQ(q.z, 3.0f);
}

// Levels store colours as plain numbers, so renumbering an enumerator would recolour existing
// levels. This test pins both the numbers and the names.
TEST(Enums, ColourValuesAndNamesFollowTheLevelFormat) {
    // Black is declared after Purple but is 4 in every level text.
    EXPECT_EQ(ColorType(4), ColorType::Black);
    EXPECT_EQ(ColorName(ColorType(4)), "Black");

    // Listed by value, so index 0 is colour 1 and index 9 is colour 10. The spelling must match
    // ColorName letter for letter.
    const char* names[] = {"Red",  "Green",  "Turqouise", "Black",  "DarkBlue", "Orange",
                           "Pink", "Yellow", "Gray",      "Purple", "None"};
    // Stops before None, which is checked by itself below without tying it to a number.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(int(kAllColors[i]), i + 1);
        EXPECT_EQ(ColorName(kAllColors[i]), names[i]);
    }
    EXPECT_EQ(kAllColors[10], ColorType::None);
    EXPECT_EQ(ColorName(ColorType::None), "None");
    // 0 is not a colour, yet it is what a car without a carColor key reads as, so the name lookup
    // has to cope with it.
    EXPECT_EQ(ColorName(ColorType(0)), "Unknown");

    // Car sizes and road directions are also numbers cast to enums, so a few values are pinned
    // here in the same way.
    EXPECT_EQ(CarTypeName(CarType(3)), "Seat10");
    EXPECT_EQ(CarTypeName(CarType::None), "None");
    EXPECT_EQ(RoadTypeName(RoadType(2)), "Down");
    EXPECT_EQ(RoadTypeName(RoadType(4)), "Right");
}

}  // namespace test_level_data
