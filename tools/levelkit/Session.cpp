#include "tools/levelkit/Session.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/driver/Script.h"
#include "cars/Car.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "parking/Passenger.h"
#include "parking/PassengerManager.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"
#include "ui/PlayScreen.h"
#include "ui/WinPopup.h"

namespace fs = std::filesystem;

namespace levelkit {

namespace {

constexpr float kStep = 0.1f;  // six frames: waits are recorded in these

engine::Result<std::string> MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "carpark_levels_XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        return engine::Fail("cannot make a temporary folder under " + pattern);
    return std::string(buf.data());
}

// A store as the game leaves it for a player who has reached `level`.
engine::Result<void> WriteProgress(const std::string& dataDir, int level, int levelIndex) {
    auto prefs = engine::OpenSqlitePrefs(dataDir + "/prefs.db");
    if (!prefs.ok()) return engine::Fail(prefs.error());
    auto& p = *prefs.value();
    p.SetInt("coin", 0);
    p.SetInt("level", level);
    p.SetInt("levelIndex", levelIndex);
    p.SetInt("sound", 1);
    p.SetInt("haptic", 1);
    return {};
}

int IndexOf(const std::vector<Car*>& cars, const Car* c) {
    for (size_t i = 0; i < cars.size(); ++i)
        if (cars[i] == c) return int(i);
    return -1;
}

std::string Seconds(int steps) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", steps * double(kStep));
    return buf;
}

// Runs one command as a script line, so a recording replays frame for frame.
engine::Result<void> Command(HeadlessGame& g, const std::string& line) {
    std::ostringstream out;
    auto r = RunScriptLine(g, line, out);
    if (!r.ok()) return engine::Fail(line + ": " + r.error());
    return {};
}

// Waits in whole steps until `done` holds; returns the steps, or -1 past the limit.
template <typename F>
int WaitFor(HeadlessGame& g, F done, float limitSeconds) {
    int steps = 0;
    while (!done()) {
        if (steps * kStep > limitSeconds) return -1;
        g.Advance(kStep);
        ++steps;
    }
    return steps;
}

}  // namespace

int LevelNumberOf(const std::string& path) {
    static const std::regex number("(\\d+)\\.json$");
    std::smatch m;
    std::string name = fs::path(path).filename().string();
    if (!std::regex_search(name, m, number)) return 0;
    return std::atoi(m[1].str().c_str());
}

int IndexFor(const std::string& path) {
    int n = LevelNumberOf(path);
    return n > 0 ? n : 2;
}

engine::Result<std::unique_ptr<LevelSession>> LevelSession::OpenFile(const std::string& assetsDir,
                                                                     const std::string& levelFile,
                                                                     int levelIndex,
                                                                     std::uint32_t seed) {
    std::unique_ptr<LevelSession> s(new LevelSession());
    auto dir = MakeTempDir();
    if (!dir.ok()) return engine::Fail(dir.error());
    s->tempDir_ = dir.value();
    // The folder name is what the game's messages call the file by.
    const fs::path levels = fs::path(s->tempDir_) / "levels";
    std::error_code ec;
    fs::create_directories(levels, ec);
    if (!ec) fs::copy_file(levelFile, levels / fs::path(levelFile).filename(), ec);
    if (ec) return engine::Fail(levelFile + ": cannot be read (" + ec.message() + ")");
    auto wrote = WriteProgress(s->tempDir_, 1, levelIndex > 0 ? levelIndex : 1);
    if (!wrote.ok()) return engine::Fail(wrote.error());
    HeadlessOptions o{assetsDir, levels.string(), s->tempDir_, seed};
    // The tools play a level's cars in any order; the shipped first level's
    // recording is checked against the tutorial by the level tests.
    o.noTutorial = true;
    auto g = HeadlessGame::Create(o);
    if (!g.ok()) return engine::Fail(g.error());
    s->game_ = std::move(g.value());
    return s;
}

LevelSession::~LevelSession() {
    game_.reset();  // closes the store before its folder goes
    if (!tempDir_.empty()) {
        std::error_code ec;
        fs::remove_all(tempDir_, ec);
    }
}

engine::Result<Puzzle> ReadPuzzle(LevelSession& session) {
    HeadlessGame& g = session.game();
    Level* level = g.scene().level;
    if (!level->carBoxes.empty() || !level->conveyorBeltControllers.empty())
        return engine::Fail("garages and belts are not part of the puzzle model");
    g.Advance(0.4f);  // mystery cars look for the car in front after 0.3 s
    const std::vector<Car*>& cars = level->carsSpawn;
    if (int(cars.size()) > kMaxCars) return engine::Fail("more than 64 cars");

    Puzzle p;
    p.slots = int(g.scene().slots->slots.size());
    if (p.slots > kMaxSlots) return engine::Fail("more than 8 slots");
    for (const Car* c : cars) {
        PuzzleCar pc;
        pc.color = int(c->carColorType);
        pc.seats = c->passengerAmount;
        pc.mystery = c->questionMark && c->questionMark->activeSelf();
        p.cars.push_back(pc);
    }
    for (size_t d = 0; d < cars.size(); ++d)
        for (const Car* behind : cars[d]->carsBehind) {
            int b = IndexOf(cars, behind);
            if (b >= 0) p.cars[size_t(b)].front = int(d);
        }

    // Lanes pair by pair: only the probing car and one other stand on the car layer.
    auto only = [&](int a, int b) {
        for (size_t k = 0; k < cars.size(); ++k)
            cars[k]->gameObject()->SetLayer(int(k) == a || int(k) == b ? engine::Layers::Car
                                                                       : engine::Layers::Default);
    };
    std::vector<std::string> faults;
    for (int c = 0; c < int(cars.size()); ++c) {
        only(c, c);
        if (!cars[size_t(c)]->CanGo())
            faults.push_back("car " + std::to_string(c) +
                             ": its lane is blocked by something that is no car");
        for (int d = 0; d < int(cars.size()); ++d) {
            if (d == c) continue;
            only(c, d);
            if (!cars[size_t(c)]->CanGo()) p.cars[size_t(c)].blockers |= Bit(d);
        }
    }
    for (Car* c : cars) c->gameObject()->SetLayer(engine::Layers::Car);
    for (int c = 0; c < int(cars.size()); ++c)
        if (cars[size_t(c)]->CanGo() != (p.cars[size_t(c)].blockers == 0))
            faults.push_back("car " + std::to_string(c) +
                             ": its lane answers differently with every car on the board");
    if (!faults.empty()) {
        std::string all;
        for (const auto& f : faults) all += (all.empty() ? "" : "; ") + f;
        return engine::Fail(all);
    }

    PassengerManager* q = g.scene().queue;
    for (const Passenger* s : q->passengers) p.queue.push_back(int(s->passengerColorType));
    for (ColorType c : q->passengerColors) p.queue.push_back(int(c));
    return p;
}

bool Settled(HeadlessGame& g) {
    PassengerManager* q = g.scene().queue;
    GameManager* gm = g.scene().game;
    if (!q->passsengerInPos || !q->passengersOutQueue.empty()) return false;
    for (const Slot* s : g.scene().slots->slots)
        if (!s->isEmpty && !s->carInSlot)
            return false;  // a car on its way, or a full one not yet gone
    if (!q->isFirstPassengerMoving && !q->won() && !gm->isLose) return false;
    for (const Car* c : g.scene().level->carsSpawn) {
        bool onBoard = c->gameObject()->activeInHierarchy() && !c->hasSlot;
        bool mystery = c->questionMark && c->questionMark->activeSelf();
        if (onBoard && !c->_canMove && !mystery) return false;  // still lurching
    }
    return true;
}

namespace {

// Plays the taps, waiting after each until the game settles; with a puzzle,
// checks after each tap that the game agrees with it.
engine::Result<Recording> Record(LevelSession& session, const Puzzle* puzzle,
                                 const std::vector<int>& taps, const std::string& title) {
    HeadlessGame& g = session.game();
    Recording rec;
    std::ostringstream script;
    script << "# " << title << "\n";
    script << "# Recorded by carpark_levels: each tap, then the wait until the game settles.\n";

    PassengerManager* q = g.scene().queue;
    const std::vector<Car*>& cars = g.scene().level->carsSpawn;
    // Without a puzzle the game says when a car may go: a garage car must have
    // come out and a belt car must be in sight with its lane clear.
    auto waitForTap = [&](size_t n) {
        if (puzzle || n >= taps.size()) return 0;
        const int c = taps[n];
        return WaitFor(
            g,
            [&] {
                if (c < 0 || c >= int(cars.size())) return false;
                Car* car = cars[size_t(c)];
                return car->gameObject()->activeInHierarchy() && !car->hasSlot && car->_canMove &&
                       car->CanGo();
            },
            30);
    };
    int steps = WaitFor(
        g, [&] { return q->passsengerInPos; }, 15);
    if (steps < 0) return engine::Fail("the queue never formed");
    g.Advance(kStep);
    ++steps;
    int ready = waitForTap(0);
    if (ready < 0) return engine::Fail("car " + std::to_string(taps[0]) + " never became free");
    steps += ready;
    script << "advance " << Seconds(steps) << "\n";
    rec.seconds += steps * kStep;

    Board model = puzzle ? StartBoard(*puzzle) : Board{};
    for (size_t n = 0; n < taps.size(); ++n) {
        const int c = taps[n];
        if (puzzle && !CanTap(*puzzle, model, c))
            return engine::Fail("tap " + std::to_string(n + 1) + " (car " + std::to_string(c) +
                                "): the puzzle says this car cannot leave now");
        if (c < 0 || c >= int(cars.size()))
            return engine::Fail("tap " + std::to_string(n + 1) + " (car " + std::to_string(c) +
                                "): the game has no such car now");
        auto tapped = Command(g, "tap car " + std::to_string(c));
        if (!tapped.ok()) return engine::Fail(tapped.error());
        if (!cars[size_t(c)]->hasSlot)
            return engine::Fail(
                "tap " + std::to_string(n + 1) + " (car " + std::to_string(c) +
                "): the car did not leave; the tap landed elsewhere or its lane is not clear");
        if (puzzle) Tap(*puzzle, model, c);
        steps = WaitFor(
            g, [&] { return Settled(g); }, 30);
        if (steps < 0)
            return engine::Fail("after tap " + std::to_string(n + 1) + " the game never settled");
        g.Advance(kStep);  // one step to spare, so a replay never taps on the edge
        ++steps;
        ready = waitForTap(n + 1);
        if (ready < 0)
            return engine::Fail("after tap " + std::to_string(n + 1) + " car " +
                                std::to_string(taps[n + 1]) + " never became free");
        steps += ready;
        script << "tap car " << c << "\n"
               << "advance " << Seconds(steps) << "\n";
        rec.seconds += steps * kStep + 1.0f / 60.0f;
        ++rec.taps;
        if (!puzzle) {
            if (g.scene().game->isLose)
                return engine::Fail("after tap " + std::to_string(n + 1) + " the level is lost");
            continue;
        }

        // The game and the puzzle must agree on every slot and on the queue.
        const auto& slots = g.scene().slots->slots;
        for (int s = 0; s < puzzle->slots && s < int(slots.size()); ++s) {
            int real =
                slots[size_t(s)]->carInSlot ? IndexOf(cars, slots[size_t(s)]->carInSlot) : -1;
            int want = model.slotCar[size_t(s)];
            int realFill = real >= 0 ? cars[size_t(real)]->currentPassenger : 0;
            int wantFill = want >= 0 ? model.fill[size_t(s)] : 0;
            if (real != want || realFill != wantFill)
                return engine::Fail("after tap " + std::to_string(n + 1) + " slot " +
                                    std::to_string(s) + " holds car " + std::to_string(real) +
                                    " with " + std::to_string(realFill) +
                                    " passengers; the puzzle says car " + std::to_string(want) +
                                    " with " + std::to_string(wantFill));
        }
        int left = int(puzzle->queue.size()) - model.next;
        if (q->_currentPassengerAmount != left)
            return engine::Fail("after tap " + std::to_string(n + 1) + " the game has " +
                                std::to_string(q->_currentPassengerAmount) +
                                " passengers left; the puzzle says " + std::to_string(left));
        if (g.scene().game->isLose != model.lost)
            return engine::Fail("after tap " + std::to_string(n + 1) +
                                " the game and the puzzle disagree on the loss");
    }
    if (puzzle && !model.won) return engine::Fail("the taps do not win the puzzle");
    // The script ends on the win screen, which follows the last boarding.
    engine::SceneObject* winPopup =
        g.scene().screen->winPopup ? g.scene().screen->winPopup->gameObject() : nullptr;
    steps = WaitFor(
        g, [&] { return q->won() && winPopup && winPopup->activeSelf(); }, 10);
    if (steps < 0)
        return engine::Fail(puzzle ? "the queue emptied but the game shows no win"
                                   : "the taps do not win the level");
    g.Advance(kStep);
    script << "# the win screen\n"
           << "advance " << Seconds(steps + 1) << "\n"
           << "state\n";
    rec.seconds += (steps + 1) * kStep;
    rec.script = script.str();
    return rec;
}

}  // namespace

engine::Result<Recording> RecordWin(LevelSession& session, const Puzzle& puzzle,
                                    const std::vector<int>& taps, const std::string& title) {
    return Record(session, &puzzle, taps, title);
}

engine::Result<Recording> RecordTaps(LevelSession& session, const std::vector<int>& taps,
                                     const std::string& title) {
    return Record(session, nullptr, taps, title);
}

engine::Result<PlayResult> PlayScript(LevelSession& session, const std::string& script) {
    HeadlessGame& g = session.game();
    std::istringstream in(script);
    std::ostringstream out, err;
    if (RunScript(g, in, out, err) != 0) return engine::Fail(err.str());
    PlayResult r;
    r.won = g.scene().queue->won();
    r.lost = g.scene().game->isLose;
    r.finalState = g.StateJson();
    return r;
}

}  // namespace levelkit
