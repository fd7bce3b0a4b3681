// The rules model read from the live game: at every quiet moment of every
// shipped recording (every seventh under the sanitizers), the model's next state after the recorded
// tap is the state the game itself reaches, and its lanes answer as the cars' own rays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver/HeadlessGame.h"
#include "app/driver/Script.h"
#include "cars/Car.h"
#include "engine/core/SceneObject.h"
#include "game/Level.h"
#include "game/PlayRules.h"
#include "support/testing/SanitizerSample.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_play_rules {

namespace fs = std::filesystem;

namespace {

// An absolute path fixed at compile time, so the suite finds the source tree's assets from any
// working directory.
const std::string kAssets = std::string(CARPARK_SOURCE_DIR) + "/assets";

// The stride through the sorted names. It has to be at least 1, or the loop in Recordings() would
// stand still.
constexpr size_t kEvery = kSanitizerEvery;

// The names are collected in full and sorted before the stride picks from them: a directory is
// listed in no fixed order, and an unsorted pick could test other levels on each machine.
std::vector<std::string> Recordings() {
    std::vector<std::string> all, out;
    for (const auto& e : fs::directory_iterator(kAssets + "/levels/solutions"))
        if (e.path().extension() == ".txt") all.push_back(e.path().stem().string());
    std::sort(all.begin(), all.end());
    for (size_t i = 0; i < all.size(); i += kEvery) out.push_back(all[i]);
    return out;
}

// board.next is the index of the first passenger still waiting. Only the tail is compared, because
// the stepped model keeps the passengers it has used up, while a fresh reading may start its queue
// further on.
std::vector<int> QueueLeft(const PlayRules& r) {
    return {r.puzzle.queue.begin() + r.board.next, r.puzzle.queue.end()};
}

// The model stepped over the tap against the model read after it.
void ExpectSame(const PlayRules& stepped, const PlayRules& now, HeadlessGame& g, size_t listBefore,
                const std::string& when) {
    // The two puzzles number their cars separately: car 5 of one may be car 3 of the other. Cars
    // are therefore matched by slot, by their index in the game's list or by colour and seats, and
    // not by model index.
    const rules::Puzzle &ps = stepped.puzzle, &pn = now.puzzle;
    const rules::Board &bs = stepped.board, &bn = now.board;
    EXPECT_EQ(bs.won, bn.won) << when;
    EXPECT_EQ(bs.lost, bn.lost) << when;
    EXPECT_EQ(QueueLeft(stepped), QueueLeft(now)) << when << ": the queue";
    ASSERT_EQ(ps.slots, pn.slots) << when;
    for (int s = 0; s < ps.slots; ++s) {
        const int a = bs.slotCar[size_t(s)], b = bn.slotCar[size_t(s)];
        // A negative entry is an empty slot. Both sides must agree on that before either value is
        // used as an index below.
        ASSERT_EQ(a < 0, b < 0) << when << ": slot " << s;
        if (a < 0) continue;
        EXPECT_EQ(ps.cars[size_t(a)].color, pn.cars[size_t(b)].color) << when << ": slot " << s;
        EXPECT_EQ(bs.fill[size_t(s)], bn.fill[size_t(s)]) << when << ": slot " << s;
        // A car the stepped model took from a garage has no index in the game's list yet, so only
        // its colour and fill can be compared.
        if (stepped.carIndex[size_t(a)] >= 0) {
            EXPECT_EQ(stepped.carIndex[size_t(a)], now.carIndex[size_t(b)])
                << when << ": slot " << s;
        }
    }
    const rules::CarSet onS = rules::OnBoard(ps, bs), onN = rules::OnBoard(pn, bn);
    const rules::CarSet tapS = rules::Tappable(ps, bs), tapN = rules::Tappable(pn, bn);
    std::map<std::pair<int, int>, int> outOfGarage;  // (colour, seats) of cars just released
    std::map<int, int> inside;                       // per garage: cars still in it
    for (int m = 0; m < int(ps.cars.size()); ++m) {
        const rules::PuzzleCar& c = ps.cars[size_t(m)];
        const bool on = onS & rules::Bit(m);
        // Garage cars cannot be matched one by one, so they are counted: up here for the stepped
        // model, down in the next loop for the reading. Two red cars released against one read
        // would leave 1, and the test fails.
        if (stepped.carIndex[size_t(m)] < 0) {
            if (on)
                ++outOfGarage[{c.color, c.seats}];
            else if (bs.remaining & rules::Bit(m))
                ++inside[c.garage];
            continue;
        }
        // A negative k means the reading no longer holds the car. That counts as off the board,
        // and it also keeps Bit() from being given a negative position.
        const int k = now.ModelOf(stepped.carIndex[size_t(m)]);
        const bool nowOn = k >= 0 && (onN & rules::Bit(k));
        EXPECT_EQ(on, nowOn) << when << ": car " << stepped.carIndex[size_t(m)] << " on the board";
        // A belt car's chances depend on where the belt stands, which a stop shifts.
        if (on && nowOn && !c.OnBelt()) {
            // The two bits stand at different positions, m and k, so each mask is reduced to a
            // bool before they are compared.
            EXPECT_EQ(bool(tapS & rules::Bit(m)), bool(tapN & rules::Bit(k)))
                << when << ": car " << stepped.carIndex[size_t(m)] << " can be sent";
        }
    }
    // The pass from the other side, which also finds cars the stepped model does not expect: a
    // missing key starts at 0 and drops to -1. An index of listBefore or higher marks a car added
    // to the game's list since the tap.
    for (int m = 0; m < int(pn.cars.size()); ++m) {
        const rules::PuzzleCar& c = pn.cars[size_t(m)];
        if (now.carIndex[size_t(m)] < 0)
            --inside[c.garage];
        else if (size_t(now.carIndex[size_t(m)]) >= listBefore && (onN & rules::Bit(m)))
            --outOfGarage[{c.color, c.seats}];
        // The lanes as the game's own rays see them.
        Car* car = now.carIndex[size_t(m)] >= 0 ? g.car(now.carIndex[size_t(m)]) : nullptr;
        if (car && (onN & rules::Bit(m)) && !c.OnBelt() && !bn.won) {
            EXPECT_EQ(car->CanGo(), rules::IsFreeAmong(pn, onN, m))
                << when << ": car " << now.carIndex[size_t(m)] << "'s lane";
        }
    }
    for (const auto& [key, count] : outOfGarage)
        EXPECT_EQ(count, 0) << when << ": released cars of colour " << key.first;
    for (const auto& [garage, count] : inside)
        EXPECT_EQ(count, 0) << when << ": cars inside garage " << garage;
}

// Builds the failure text for a refused tap. The hex mode set for the blockers stays on, so the
// belt lanes print in hex too, until std::dec.
std::string Describe(const PlayRules& r, int m) {
    std::ostringstream s;
    const rules::PuzzleCar& c = r.puzzle.cars[size_t(m)];
    s << " model " << m << " on=" << bool(rules::OnBoard(r.puzzle, r.board) & rules::Bit(m))
      << " rem=" << bool(r.board.remaining & rules::Bit(m)) << " mystery=" << c.mystery
      << " front=" << c.front << " garage=" << c.garage << " before=" << c.before
      << " blockers=" << std::hex << c.blockers << " onboard=" << rules::OnBoard(r.puzzle, r.board)
      << " lanes=";
    for (auto l : c.beltLanes) s << l << ",";
    s << std::dec << " parked=" << r.board.Parked(r.puzzle.slots) << " idx:";
    for (int i : r.carIndex) s << i << ",";
    return s.str();
}

class RecordingModel : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordingModel, NextStateAfterEachRecordedTapIsTheGames) {
    const std::string name = GetParam();
    HeadlessOptions o;
    o.assetsDir = kAssets;
    // The level is the number after the first underscore: a name ending in _012 gives 12. Without
    // an underscore, npos + 1 wraps to 0 and the whole name is parsed.
    o.startLevel = std::stoi(name.substr(name.find('_') + 1));
    auto made = HeadlessGame::Create(o);
    ASSERT_TRUE(made.ok()) << made.error();
    HeadlessGame& g = *made.value();
    std::ifstream in(kAssets + "/levels/solutions/" + name + ".txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    std::ostringstream sink;
    // True from a tap until the next tap or the last line; expected and listBefore mean something
    // only during that time.
    bool stepping = false;
    PlayRules expected;
    size_t listBefore = 0;
    int checked = 0, taps = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool tap = line.rfind("tap car ", 0) == 0;
        const bool last = i + 1 == lines.size();
        // Compares before line i runs, when the previous tap has had its waiting lines. The last
        // line serves as the end mark for the final tap.
        if ((tap || last) && stepping && IsQuietMoment(g.scene())) {
            auto now = ReadPlayRules(g.scene());
            ASSERT_TRUE(now.ok()) << now.error();
            ExpectSame(expected, now.value(), g, listBefore,
                       name + " after tap " + std::to_string(taps));
            ++checked;
        }
        // Cleared even when the scene was not quiet. Such a tap stays unchecked, and the count at
        // the end of the test reports it.
        if (tap || last) stepping = false;
        if (tap && IsQuietMoment(g.scene())) {
            auto before = ReadPlayRules(g.scene());
            ASSERT_TRUE(before.ok()) << before.error();
            // Skips the eight characters of "tap car ". The number left is an index in the game's
            // list, which ModelOf turns into the model's own.
            const int m = before.value().ModelOf(std::stoi(line.substr(8)));
            ASSERT_GE(m, 0) << name << ": " << line << " is no car on the board";
            expected = before.value();
            ASSERT_TRUE(rules::CanTap(expected.puzzle, expected.board, m))
                << name << ": the model refuses " << line << Describe(expected, m);
            rules::Tap(expected.puzzle, expected.board, m);
            // Taken before the line below performs the tap, so that cars released by it lie at or
            // beyond this size.
            listBefore = g.scene().level->carsSpawn.size();
            stepping = true;
        }
        taps += tap;
        auto r = RunScriptLine(g, line, sink);
        ASSERT_TRUE(r.ok()) << name << ": " << line << ": " << r.error();
    }
    // Every recording waits for the game to settle after each tap.
    EXPECT_EQ(checked, taps) << name;
}

// The recording's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shipped, RecordingModel, ::testing::ValuesIn(Recordings()),
                         [](const auto& info) { return info.param; });

}  // namespace

}  // namespace test_play_rules
