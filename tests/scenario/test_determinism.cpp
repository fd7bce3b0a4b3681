// A recording played twice on fresh games gives the same game: the whole
// state output, after every command, byte for byte.
#include <fstream>
#include <sstream>

#include "ScenarioFixture.h"
#include "game/AssetCatalog.h"

namespace {

const std::string kAssets = std::string(CARPARK_SOURCE_DIR) + "/assets";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Plays `script` on a fresh game at `level`, with a state line after every command.
std::string PlayWithStates(int level, const std::string& script) {
    HeadlessOptions o;
    o.assetsDir = kAssets;
    o.startLevel = level;
    auto g = HeadlessGame::Create(o);
    if (!g.ok()) return "cannot start: " + g.error();
    std::istringstream lines(script);
    std::string withStates, line;
    while (std::getline(lines, line)) withStates += line + "\nstate\n";
    std::istringstream in(withStates);
    std::ostringstream out, err;
    if (RunScript(*g.value(), in, out, err) != 0) return "script failed: " + err.str();
    return out.str();
}

}  // namespace

TEST(Determinism, ARecordingPlayedTwiceGivesTheSameStateOutput) {
    auto catalog = LoadAssetCatalog(kAssets);
    ASSERT_TRUE(catalog.ok()) << catalog.error();
    // A board-only level and the first with a garage or a belt, whose releases draw randoms.
    std::vector<int> levels = {2};
    const auto& all = catalog.value().levels;
    for (size_t i = 0; i < all.size(); ++i) {
        auto data = ParseLevel(all[i]);
        ASSERT_TRUE(data.ok()) << data.error();
        const LevelDataAtrribute& d = data.value().LevelData;
        if (!d.GarageInfo.empty() || !d.ConveyorBeltInfo.empty()) {
            levels.push_back(int(i) + 1);
            break;
        }
    }
    for (int level : levels) {
        SCOPED_TRACE(level);
        char name[32];
        std::snprintf(name, sizeof name, "/levels/solutions/level_%03d.txt", level);
        const std::string script = ReadFile(kAssets + name);
        ASSERT_FALSE(script.empty()) << name;
        const std::string first = PlayWithStates(level, script);
        const std::string second = PlayWithStates(level, script);
        ASSERT_NE(first.find("\"won\":true"), std::string::npos) << first.substr(0, 400);
        EXPECT_TRUE(first == second) << "the two runs differ";
    }
}
