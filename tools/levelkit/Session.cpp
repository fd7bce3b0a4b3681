#include "tools/levelkit/Session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/driver/Script.h"
#include "cars/Car.h"
#include "cars/CarBox.h"
#include "cars/ConveyorBeltController.h"
#include "engine/core/Layers.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/SceneObject.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Prefs.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/PlayRules.h"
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
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBeltSettleSpare = 8;  // steps after a belt car's tap has settled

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

std::string Seconds(int steps) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", steps * double(kStep));
    return buf;
}

// The garage where a car just let out stands: the one whose resting place
// for its size is nearest; -1 without garages. A car's `carBox` cannot tell:
// a garage that finds the car in its exit rewrites it the moment it looks.
int NearestGarage(const std::vector<CarBox*>& boxes, const Car* car) {
    int best = -1;
    float bestDistance = 0;
    const float ahead = CarBox::MouthDistance(int(car->carType) - 1) + 1.5f;
    for (size_t k = 0; k < boxes.size(); ++k) {
        const engine::Transform* mouth = boxes[k]->spawnPos;
        if (!mouth) continue;
        const engine::Vec3 d =
            car->transform()->position() - (mouth->position() + ahead * mouth->forward());
        const float distance = d.x * d.x + d.z * d.z;
        if (best < 0 || distance < bestDistance) best = int(k), bestDistance = distance;
    }
    return best;
}

// Runs one command as a script line, so a recording replays frame for frame.
engine::Result<void> Command(HeadlessGame& g, const std::string& line) {
    std::ostringstream out;
    auto r = RunScriptLine(g, line, out);
    if (!r.ok()) return engine::Fail(line + ": " + r.error());
    return {};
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
    s->assetsDir_ = assetsDir;
    s->levelIndex_ = levelIndex;
    s->seed_ = seed;
    auto dir = MakeTempDir();
    if (!dir.ok()) return engine::Fail(dir.error());
    s->tempDir_ = dir.value();
    // The folder name is what the game's messages call the file by.
    const fs::path levels = fs::path(s->tempDir_) / "levels";
    std::error_code ec;
    fs::create_directories(levels, ec);
    if (!ec) fs::copy_file(levelFile, levels / fs::path(levelFile).filename(), ec);
    if (ec) return engine::Fail(levelFile + ": cannot be read (" + ec.message() + ")");
    auto started = s->Start();
    if (!started.ok()) return engine::Fail(started.error());
    return s;
}

engine::Result<void> LevelSession::Start() {
    game_.reset();  // closes the store first
    std::error_code ec;
    fs::remove(fs::path(tempDir_) / "prefs.db", ec);
    auto wrote = WriteProgress(tempDir_, 1, levelIndex_ > 0 ? levelIndex_ : 1);
    if (!wrote.ok()) return engine::Fail(wrote.error());
    HeadlessOptions o;
    o.assetsDir = assetsDir_;
    o.levelsDir = (fs::path(tempDir_) / "levels").string();
    o.dataDir = tempDir_;
    o.seed = seed_;
    // The tools play a level's cars in any order; the shipped first level's
    // recording is checked against the tutorial by the level tests.
    o.noTutorial = true;
    auto g = HeadlessGame::Create(o);
    if (!g.ok()) return engine::Fail(g.error());
    game_ = std::move(g.value());
    return {};
}

engine::Result<void> LevelSession::Restart() {
    return Start();
}

LevelSession::~LevelSession() {
    game_.reset();  // closes the store before its folder goes
    if (!tempDir_.empty()) {
        std::error_code ec;
        fs::remove_all(tempDir_, ec);
    }
}

namespace {

std::string JoinFaults(const std::vector<std::string>& faults) {
    std::string all;
    for (const auto& f : faults) all += (all.empty() ? "" : "; ") + f;
    return all;
}

}  // namespace

engine::Result<Puzzle> ReadPuzzle(LevelSession& session, float beltWindow) {
    HeadlessGame& g = session.game();
    Level* level = g.scene().level;
    GameManager* gm = g.scene().game;
    g.Advance(0.4f);  // mystery cars look for the car in front after 0.3 s
    const LevelDataAtrribute& data = gm->levelDataJSON.LevelData;
    const int boardCars = int(data.CarInfo.size());
    int beltCars = 0;
    for (const auto& b : data.ConveyorBeltInfo) beltCars += int(b.cars.size());
    int garageCars = 0;
    for (const auto& gi : data.GarageInfo) garageCars += int(gi.cars.size());
    if (boardCars + beltCars + garageCars > kMaxCars) return engine::Fail("more than 64 cars");
    if (int(level->carsSpawn.size()) < boardCars + beltCars ||
        int(level->carBoxes.size()) != int(data.GarageInfo.size()))
        return engine::Fail("the game did not build every car, garage and belt of the level");

    // Bodies in model order: the board's and the belts' cars as the game
    // built them, then a stand-in for every garage car where its garage puts
    // it, so each lane is known before the car comes out.
    std::vector<Car*> cars(level->carsSpawn.begin(),
                           level->carsSpawn.begin() + boardCars + beltCars);
    std::vector<engine::SceneObject*> standIns;
    std::vector<int> garageOf(size_t(boardCars + beltCars), -1);
    for (size_t gi = 0; gi < data.GarageInfo.size(); ++gi) {
        CarBox* box = level->carBoxes[gi];
        for (const CarInGarage& q : data.GarageInfo[gi].cars) {
            engine::Vec3 rest =
                box->spawnPos->position() +
                (CarBox::MouthDistance(q.carSize) + 1.5f) * box->spawnPos->forward();
            engine::SceneObject* o = engine::Pool::Spawn(gm->GetSizePrefab(q.carSize), rest,
                                                         box->transform()->rotation(), nullptr);
            Car* c = o ? o->GetComponent<Car>() : nullptr;
            if (!c) return engine::Fail("a garage car's size has no car template");
            standIns.push_back(o);
            cars.push_back(c);
            garageOf.push_back(int(gi));
        }
    }
    // The garages' own released cars stand where the stand-ins do.
    std::vector<Car*> released(level->carsSpawn.begin() + boardCars + beltCars,
                               level->carsSpawn.end());
    const int n = int(cars.size());
    auto isBelt = [&](int i) { return i >= boardCars && i < boardCars + beltCars; };

    Puzzle p;
    p.slots = int(g.scene().slots->slots.size());
    if (p.slots > kMaxSlots) return engine::Fail("more than 8 slots");
    std::vector<int> lastOf(data.GarageInfo.size(), -1);
    for (int i = 0; i < n; ++i) {
        PuzzleCar pc;
        const Car* c = cars[size_t(i)];
        pc.color = int(c->carColorType);
        pc.seats = c->passengerAmount;
        pc.mystery = i < boardCars && c->questionMark && c->questionMark->activeSelf();
        pc.garage = garageOf[size_t(i)];
        if (pc.garage >= 0) {
            pc.before = lastOf[size_t(pc.garage)];
            lastOf[size_t(pc.garage)] = i;
        }
        p.cars.push_back(pc);
    }
    // Garage cars take their colours from the level, the stand-ins have none.
    {
        int i = boardCars + beltCars;
        for (const auto& gi : data.GarageInfo)
            for (const CarInGarage& q : gi.cars) p.cars[size_t(i++)].color = q.carColor;
    }
    for (int d = 0; d < boardCars; ++d)
        for (const Car* behind : cars[size_t(d)]->carsBehind) {
            for (int b = 0; b < boardCars; ++b)
                if (cars[size_t(b)] == behind) p.cars[size_t(b)].front = d;
        }
    // A garage's first car may be out already and stand in front of a mystery
    // car, which then opens when that garage car leaves.
    {
        std::vector<int> out(data.GarageInfo.size(), 0);
        for (const Car* r : released) {
            const int gi = NearestGarage(level->carBoxes, r);
            if (gi < 0 || out[size_t(gi)] >= int(data.GarageInfo[size_t(gi)].cars.size())) continue;
            int model = boardCars + beltCars;
            for (int k = 0; k < gi; ++k) model += int(data.GarageInfo[size_t(k)].cars.size());
            model += out[size_t(gi)]++;
            for (const Car* behind : r->carsBehind)
                for (int b = 0; b < boardCars; ++b)
                    if (cars[size_t(b)] == behind) p.cars[size_t(b)].front = model;
        }
    }

    std::vector<engine::SceneObject*> all;
    for (Car* c : cars) all.push_back(c->gameObject());
    for (Car* c : released) all.push_back(c->gameObject());
    auto only = [&](std::initializer_list<int> on) {
        for (engine::SceneObject* o : all) o->SetLayer(engine::Layers::Default);
        for (int k : on)
            if (k >= 0) cars[size_t(k)]->gameObject()->SetLayer(engine::Layers::Car);
    };
    auto restore = [&] {
        for (engine::SceneObject* o : all) o->SetLayer(engine::Layers::Car);
        for (engine::SceneObject* o : standIns) o->SetLayer(engine::Layers::Default);
    };
    auto exitHolds = [&](CarBox* box) {
        for (engine::Transform* origin : {box->checkLeft, box->checkRight})
            if (origin && engine::Physics::Raycast(origin->position(), origin->forward(), 4.5f,
                                                   box->carLayer, nullptr))
                return true;
        return false;
    };
    auto siblings = [&](int a, int b) {
        return garageOf[size_t(a)] >= 0 && garageOf[size_t(a)] == garageOf[size_t(b)];
    };
    std::vector<std::string> faults;
    // Lanes pair by pair: only the probing car and one other stand on the car layer.
    for (int c = 0; c < n; ++c) {
        if (isBelt(c)) continue;
        only({c});
        if (!cars[size_t(c)]->CanGo())
            faults.push_back("car " + std::to_string(c) +
                             ": its lane is blocked by something that is no car");
        for (int d = 0; d < n; ++d) {
            if (d == c || isBelt(d) || siblings(c, d)) continue;
            only({c, d});
            if (!cars[size_t(c)]->CanGo()) p.cars[size_t(c)].blockers |= Bit(d);
        }
    }
    p.garageExit.assign(data.GarageInfo.size(), 0);
    for (size_t gi = 0; gi < data.GarageInfo.size(); ++gi)
        for (int d = 0; d < n; ++d) {
            if (isBelt(d) || garageOf[size_t(d)] == int(gi)) continue;
            only({d});
            if (exitHolds(level->carBoxes[gi])) p.garageExit[gi] |= Bit(d);
        }
    NumberGarageCars(p);
    // Belts: follow one whole round of every belt in sight, and note at each
    // step what stands in each shown belt car's lane. Nothing else may ever
    // meet a belt car: a lane or a garage exit that a belt car crosses would
    // open and close with the belt's turn.
    if (beltCars > 0) {
        float round = 0;
        for (ConveyorBeltController* belt : level->conveyorBeltControllers)
            round =
                std::max(round, (float(belt->_carAmount) + 1) * belt->carSpace / belt->carSpeed);
        std::vector<std::set<CarSet>> lanes = std::vector<std::set<CarSet>>(size_t(beltCars));
        // Plain: every tenth of a second counts alone. A window: frame by
        // frame, a place counts with the frames of the window before it, all
        // in sight; its lane holds every car met over them.
        const int stepFrames = int(std::lround(kStep / kFrame));
        const int windowFrames = beltWindow > 0 ? int(std::lround(beltWindow / kFrame)) + 1 : 1;
        const int frames = int(std::ceil((round + std::max(beltWindow, 0.0f)) / kFrame)) + 1;
        // The lanes of the last frames each belt car was in sight.
        std::vector<std::vector<CarSet>> seen = std::vector<std::vector<CarSet>>(size_t(beltCars));
        bool crossed = false;
        for (int f = 0; f <= frames; ++f) {
            const bool onStep = f % stepFrames == 0;
            for (int b = boardCars; b < boardCars + beltCars && (beltWindow > 0 || onStep); ++b) {
                engine::SceneObject* o = cars[size_t(b)]->gameObject();
                const size_t k = size_t(b - boardCars);
                if (!o->activeInHierarchy()) {
                    seen[k].clear();
                    continue;
                }
                CarSet lane = 0;
                for (int d = 0; d < n; ++d) {
                    if (isBelt(d)) continue;
                    only({b, d});
                    if (!cars[size_t(b)]->CanGo()) lane |= Bit(d);
                }
                seen[k].push_back(lane);
                if (int(seen[k].size()) > windowFrames) seen[k].erase(seen[k].begin());
                if (int(seen[k].size()) < windowFrames) continue;
                CarSet all = 0;
                for (CarSet l : seen[k]) all |= l;
                lanes[k].insert(all);
            }
            if (!crossed && onStep) {
                for (int c = 0; c < n && !crossed; ++c) {
                    if (isBelt(c)) continue;
                    only({c});
                    for (int b = boardCars; b < boardCars + beltCars; ++b)
                        cars[size_t(b)]->gameObject()->SetLayer(engine::Layers::Car);
                    if (!cars[size_t(c)]->CanGo()) {
                        crossed = true;
                        faults.push_back("car " + std::to_string(c) + ": its lane crosses a belt");
                    }
                }
                for (size_t gi = 0; gi < data.GarageInfo.size() && !crossed; ++gi) {
                    only({});
                    for (int b = boardCars; b < boardCars + beltCars; ++b)
                        cars[size_t(b)]->gameObject()->SetLayer(engine::Layers::Car);
                    if (exitHolds(level->carBoxes[gi])) {
                        crossed = true;
                        faults.push_back("garage " + std::to_string(gi) +
                                         ": a belt car crosses its exit");
                    }
                }
            }
            restore();
            g.AdvanceFrames(1);
        }
        for (int b = 0; b < beltCars; ++b) {
            auto& l = p.cars[size_t(boardCars + b)].beltLanes;
            l.assign(lanes[size_t(b)].begin(), lanes[size_t(b)].end());
            // A lane that holds another as a subset adds nothing.
            std::vector<CarSet> kept;
            for (CarSet a : l) {
                bool wider = false;
                for (CarSet o : l) wider = wider || (o != a && (o & a) == o);
                if (!wider) kept.push_back(a);
            }
            l = kept;
            if (l.empty())
                faults.push_back("belt car " + std::to_string(boardCars + b) +
                                 " never comes in sight");
        }
    }
    restore();
    for (engine::SceneObject* o : standIns) engine::Pool::Despawn(o);
    // Lanes as a whole: with every board car on the layer each answers as its pairs do.
    for (int c = 0; c < boardCars; ++c) {
        for (int d = 0; d < n; ++d)
            cars[size_t(d)]->gameObject()->SetLayer(d < boardCars ? engine::Layers::Car
                                                                  : engine::Layers::Default);
        for (Car* r : released) r->gameObject()->SetLayer(engine::Layers::Default);
        const CarSet boardOnly = p.cars[size_t(c)].blockers & ((CarSet(1) << boardCars) - 1);
        if (cars[size_t(c)]->CanGo() != (boardOnly == 0))
            faults.push_back("car " + std::to_string(c) +
                             ": its lane answers differently with every car on the board");
    }
    for (Car* c : cars) c->gameObject()->SetLayer(engine::Layers::Car);
    for (Car* r : released)
        r->gameObject()->SetLayer(r->hasSlot ? engine::Layers::Default : engine::Layers::Car);
    if (!faults.empty()) return engine::Fail(JoinFaults(faults));

    PassengerManager* q = g.scene().queue;
    for (const Passenger* s : q->passengers) p.queue.push_back(int(s->passengerColorType));
    for (ColorType c : q->passengerColors) p.queue.push_back(int(c));
    return p;
}

bool Settled(HeadlessGame& g) {
    return IsQuietMoment(g.scene());
}

namespace {

// Which puzzle car each entry of the game's car list is: board and belt cars
// keep their places, a garage's cars join the list as they come out.
class CarMap {
  public:
    CarMap(const Puzzle& p, int fixed) : modelOf_(), gameOf_(p.cars.size(), -1) {
        for (int i = 0; i < fixed; ++i) {
            modelOf_.push_back(i);
            gameOf_[size_t(i)] = i;
        }
        for (int i = 0; i < int(p.cars.size()); ++i)
            if (p.cars[size_t(i)].garage >= 0) {
                const int gi = p.cars[size_t(i)].garage;
                if (int(queued_.size()) <= gi) queued_.resize(size_t(gi) + 1);
                queued_[size_t(gi)].push_back(i);
            }
        next_.assign(queued_.size(), 0);
    }
    // Picks up the cars the garages have released since the last call: each
    // from a garage that holds fewer cars than before, the nearest of them.
    engine::Result<void> Sync(HeadlessGame& g) {
        const std::vector<Car*>& cars = g.scene().level->carsSpawn;
        const std::vector<CarBox*>& boxes = g.scene().level->carBoxes;
        while (modelOf_.size() < cars.size()) {
            const Car* c = cars[modelOf_.size()];
            std::vector<CarBox*> letOut;
            for (size_t k = 0; k < boxes.size() && k < queued_.size(); ++k) {
                const int inside = int(boxes[k]->carInBox.size());
                if (int(queued_[k].size()) - next_[k] > inside) letOut.push_back(boxes[k]);
            }
            int gi = -1;
            if (CarBox* nearest = letOut.empty() ? nullptr : letOut[size_t(NearestGarage(letOut, c))])
                gi = int(std::find(boxes.begin(), boxes.end(), nearest) - boxes.begin());
            if (gi < 0 || gi >= int(queued_.size()) ||
                next_[size_t(gi)] >= int(queued_[size_t(gi)].size()))
                return engine::Fail("car " + std::to_string(modelOf_.size()) +
                                    " came out of no garage the puzzle knows");
            const int model = queued_[size_t(gi)][size_t(next_[size_t(gi)]++)];
            gameOf_[size_t(model)] = int(modelOf_.size());
            modelOf_.push_back(model);
        }
        return {};
    }
    int GameIndex(int model) const {
        return model >= 0 && model < int(gameOf_.size()) ? gameOf_[size_t(model)] : -1;
    }
    // The puzzle car a game car is now (a pooled car may have had earlier lives).
    int ModelOf(const std::vector<Car*>& cars, const Car* c) const {
        for (size_t i = modelOf_.size(); i-- > 0;)
            if (cars[i] == c) return modelOf_[i];
        return -1;
    }

  private:
    std::vector<int> modelOf_, gameOf_;
    std::vector<std::vector<int>> queued_;
    std::vector<int> next_;
};

// Plays the taps, waiting after each until the game settles; with a puzzle,
// checks after each tap that the game agrees with it. With a puzzle the taps
// are puzzle cars, without one indices of the game's car list.
engine::Result<Recording> Record(LevelSession& session, const Puzzle* puzzle,
                                 const std::vector<int>& taps, const std::string& title,
                                 bool spare) {
    // The session restarts for a belt tap's probe: everything below reaches
    // the game through these, set again after each restart.
    HeadlessGame* gp = &session.game();
    Recording rec;
    std::ostringstream script;
    script << "# " << title << "\n";
    script << "# Recorded by carpark_levels: each tap, then the wait until the game settles.\n";

    PassengerManager* q = gp->scene().queue;
    const std::vector<Car*>* carList = &gp->scene().level->carsSpawn;
    auto rebind = [&] {
        gp = &session.game();
        q = gp->scene().queue;
        carList = &gp->scene().level->carsSpawn;
    };
    const LevelDataAtrribute data = gp->scene().game->levelDataJSON.LevelData;
    int fixed = int(data.CarInfo.size());
    for (const auto& b : data.ConveyorBeltInfo) fixed += int(b.cars.size());
    CarMap map(puzzle ? *puzzle : Puzzle{}, puzzle ? fixed : 0);
    std::string mapFault;
    auto advance = [&] {
        gp->Advance(kStep);
        if (puzzle && mapFault.empty()) {
            auto r = map.Sync(*gp);
            if (!r.ok()) mapFault = r.error();
        }
    };
    auto wait = [&](auto done, float limitSeconds) {
        int steps = 0;
        while (!done()) {
            if (steps * kStep > limitSeconds || !mapFault.empty()) return -1;
            advance();
            ++steps;
        }
        return steps;
    };
    auto gameIndex = [&](int tap) { return puzzle ? map.GameIndex(tap) : tap; };
    // The game says when a car may go: a garage car must have come out and a
    // belt car must be in sight with its lane clear.
    auto waitForTap = [&](size_t n) {
        if (n >= taps.size()) return 0;
        auto ready = [&] {
            const int c = gameIndex(taps[n]);
            if (c < 0 || c >= int(carList->size())) return false;
            Car* car = (*carList)[size_t(c)];
            return car->gameObject()->activeInHierarchy() && !car->hasSlot && car->_canMove &&
                   car->CanGo();
        };
        int steps = wait(ready, 30);
        if (!spare) return steps;
        // A car that has only just come free (into sight on its belt, out of
        // its garage) is tapped a step later, once it is still free: a replay
        // whose frames fall a little off, as after a won level, must not tap
        // on the edge.
        while (steps > 0) {
            if (steps * kStep > 30) return -1;
            advance();
            ++steps;
            if (ready()) return steps;
            const int more = wait(ready, 30);
            if (more < 0) return -1;
            steps += more;
        }
        return steps;
    };
    // A belt car's windows: a fresh game replays the commands so far and
    // follows the next round frame by frame; the tap goes to the whole step
    // farthest inside a window (up to kBeltMargin * 2 frames in is enough).
    const int stepFrames = int(std::lround(kStep / kFrame));
    // Replays the commands so far in a fresh game, so that the session
    // stands where it stood; false when the replay fails.
    auto replay = [&](const std::string& prefix) {
        if (!session.Restart().ok()) return false;
        rebind();
        std::istringstream in(prefix);
        std::ostringstream out, err;
        return RunScript(*gp, in, out, err) == 0;
    };
    auto beltWait = [&](size_t n, const std::string& prefix, int* margin) -> int {
        float round = 0;
        for (ConveyorBeltController* belt : gp->scene().level->conveyorBeltControllers)
            round =
                std::max(round, (float(belt->_carAmount) + 1) * belt->carSpace / belt->carSpeed);
        const int horizon = std::min(int(std::ceil((round + 1) / kFrame)), int(30 / kFrame));
        std::vector<bool> free;
        for (int f = 0; f <= horizon; ++f) {
            const int c = gameIndex(taps[n]);
            Car* car = c >= 0 && c < int(carList->size()) ? (*carList)[size_t(c)] : nullptr;
            free.push_back(car && car->gameObject()->activeInHierarchy() && !car->hasSlot &&
                           car->_canMove && car->CanGo() && q->passsengerInPos &&
                           gp->engine().pointer().WorldObjectAt(gp->CarScreenPoint(c)) ==
                               car->gameObject());
            gp->AdvanceFrames(1);
        }
        // A press can still miss where the car looks free; the chosen step
        // and the steps either side are tapped for real, and a frame that
        // does not send the car is struck off before choosing again.
        // The commands so far started `shift` frames late (or early): the
        // whole level runs off, belt stops included, as after a won level.
        auto shifted = [&](int shift) {
            std::istringstream in(prefix);
            std::string line, out;
            bool done = false;
            while (std::getline(in, line)) {
                float seconds = 0;
                if (!done && std::sscanf(line.c_str(), "advance %f", &seconds) == 1) {
                    const long frames = long(std::floor(double(seconds) / double(kFrame) + 1e-4));
                    char buf[48];
                    std::snprintf(buf, sizeof buf, "advance %.6f", double(frames + shift) * kFrame);
                    line = buf;
                    done = true;
                }
                out += line + "\n";
            }
            return out;
        };
        auto sends = [&](int frame, int shift) {
            if (!replay(shift == 0 ? prefix : shifted(shift))) return false;
            gp->AdvanceFrames(frame);
            const int c = gameIndex(taps[n]);
            if (!Command(*gp, "tap car " + std::to_string(c)).ok()) return false;
            return c < int(carList->size()) && (*carList)[size_t(c)]->hasSlot;
        };
        for (int attempt = 0; attempt < 8; ++attempt) {
            int best = -1, bestScore = -1;
            for (int t = 0; t <= horizon; t += stepFrames) {
                if (!free[size_t(t)]) continue;
                int a = t, b = t;
                while (a > 0 && free[size_t(a - 1)]) --a;
                while (b < horizon && free[size_t(b + 1)]) ++b;
                const int after = b == horizon ? 1 << 20 : b - t;
                const int score = std::min({t - a, after, 2 * kBeltMargin});
                if (score > bestScore) best = t, bestScore = score;
            }
            if (best < 0) break;
            bool held = true;
            for (int d : {0, -kBeltMargin, kBeltMargin}) {
                const int f = best + d;
                if (d != 0 && (f < 0 || f > horizon || !free[size_t(f)])) continue;
                if (!sends(best, d)) {
                    free[size_t(f)] = false;
                    held = false;
                    break;
                }
            }
            if (!held) continue;
            if (!replay(prefix)) return -1;
            *margin = bestScore;
            return best / stepFrames;
        }
        replay(prefix);
        return -1;
    };
    auto tapName = [&](size_t n) {
        return "tap " + std::to_string(n + 1) + " (car " + std::to_string(taps[n]) + ")";
    };
    auto onBelt = [&](size_t n) {
        const int c = n < taps.size() ? gameIndex(taps[n]) : -1;
        return c >= 0 && c < int(carList->size()) && (*carList)[size_t(c)]->conveyorBeltController;
    };
    // Before a belt tap: the steps to wait, from a probe of its windows.
    auto beltSteps = [&](size_t n, int steps) {
        std::string prefix = script.str();
        if (steps > 0) prefix += "advance " + Seconds(steps) + "\n";
        int margin = 0;
        const int more = beltWait(n, prefix, &margin);
        if (more < 0) return -1;
        rec.beltMargin = rec.beltMargin < 0 ? margin : std::min(rec.beltMargin, margin);
        for (int k = 0; k < more; ++k) advance();
        const int c = gameIndex(taps[n]);
        Car* car = c >= 0 && c < int(carList->size()) ? (*carList)[size_t(c)] : nullptr;
        if (!car || !car->gameObject()->activeInHierarchy() || car->hasSlot || !car->_canMove ||
            !car->CanGo() || !q->passsengerInPos) {
            return -1;
        }
        return more;
    };
    int steps = wait([&] { return q->passsengerInPos; }, 15);
    if (steps < 0) return engine::Fail("the queue never formed");
    // Two steps to spare: a replay that starts a little early still finds the queue in place.
    advance();
    advance();
    steps += 2;
    int ready = onBelt(0) ? beltSteps(0, steps) : waitForTap(0);
    if (ready < 0)
        return engine::Fail("car " + std::to_string(taps.empty() ? -1 : taps[0]) +
                            " never became free" + (mapFault.empty() ? "" : ": " + mapFault));
    steps += ready;
    script << "advance " << Seconds(steps) << "\n";
    rec.seconds += steps * kStep;

    Board model = puzzle ? StartBoard(*puzzle) : Board{};
    for (size_t n = 0; n < taps.size(); ++n) {
        if (puzzle && !CanTap(*puzzle, model, taps[n]))
            return engine::Fail(tapName(n) + ": the puzzle says this car cannot leave now");
        const int c = gameIndex(taps[n]);
        if (c < 0 || c >= int(carList->size()))
            return engine::Fail(tapName(n) + ": the game has no such car now");
        auto tapped = Command(*gp, "tap car " + std::to_string(c));
        if (!(*carList)[size_t(c)]->hasSlot)
            return engine::Fail(tapName(n) +
                                ": the car did not leave; the tap landed elsewhere or its lane "
                                "is not clear");
        if (puzzle) Tap(*puzzle, model, taps[n]);
        steps = wait([&] { return Settled(*gp); }, 30);
        if (steps < 0)
            return engine::Fail("after tap " + std::to_string(n + 1) + " the game never settled" +
                                (mapFault.empty() ? "" : ": " + mapFault));
        advance();  // one step to spare, so a replay never taps on the edge
        ++steps;
        // A belt car tapped a few frames off starts its drive from another
        // place on the belt and reaches its slot later: more to spare.
        if ((*carList)[size_t(c)]->conveyorBeltController)
            for (int k = 0; k < kBeltSettleSpare; ++k, ++steps) advance();
        const std::string after = "after tap " + std::to_string(n + 1);
        if (puzzle) {
            // The game and the puzzle must agree on every slot, on the queue
            // and on which cars stand on the board with their lanes clear.
            const auto& slots = gp->scene().slots->slots;
            for (int s = 0; s < puzzle->slots && s < int(slots.size()); ++s) {
                const Car* parked = slots[size_t(s)]->carInSlot;
                int real = parked ? map.ModelOf(*carList, parked) : -1;
                int want = model.slotCar[size_t(s)];
                int realFill = parked ? parked->currentPassenger : 0;
                int wantFill = want >= 0 ? model.fill[size_t(s)] : 0;
                if (real != want || realFill != wantFill)
                    return engine::Fail(after + " slot " + std::to_string(s) + " holds car " +
                                        std::to_string(real) + " with " + std::to_string(realFill) +
                                        " passengers; the puzzle says car " + std::to_string(want) +
                                        " with " + std::to_string(wantFill));
            }
            int left = int(puzzle->queue.size()) - model.next;
            if (q->_currentPassengerAmount != left)
                return engine::Fail(after + " the game has " +
                                    std::to_string(q->_currentPassengerAmount) +
                                    " passengers left; the puzzle says " + std::to_string(left));
            if (gp->scene().game->isLose != model.lost)
                return engine::Fail(after + " the game and the puzzle disagree on the loss");
            const CarSet on = OnBoard(*puzzle, model);
            for (int m = 0; m < int(puzzle->cars.size()); ++m) {
                const PuzzleCar& pc = puzzle->cars[size_t(m)];
                const int gi = map.GameIndex(m);
                Car* car = gi >= 0 ? (*carList)[size_t(gi)] : nullptr;
                // A car back from the pool for a garage is no longer this one.
                const bool realOn = car && map.ModelOf(*carList, car) == m && !car->hasSlot &&
                                    (pc.OnBelt() || car->gameObject()->activeInHierarchy());
                if (realOn != ((on & Bit(m)) != 0))
                    return engine::Fail(after + " car " + std::to_string(m) +
                                        (realOn ? " stands on the board; the puzzle has it "
                                                : " is not on the board; the puzzle has it ") +
                                        (realOn ? "gone or inside its garage" : "there"));
                if (realOn && !pc.OnBelt() && !model.won &&
                    car->CanGo() != IsFreeAmong(*puzzle, on, m))
                    return engine::Fail(after + " car " + std::to_string(m) +
                                        (car->CanGo()
                                             ? " can go; the puzzle says its lane is blocked"
                                             : " is blocked; the puzzle says its lane is clear"));
            }
        }
        if (onBelt(n + 1)) {
            std::ostringstream upTo;
            upTo << "tap car " << c << "\n";
            script << upTo.str();
            ready = beltSteps(n + 1, steps);
            // The tap line is written below with the wait that follows it.
            std::string text = script.str();
            text.resize(text.size() - upTo.str().size());
            script.str(text);
            script.seekp(0, std::ios::end);
        } else {
            ready = waitForTap(n + 1);
        }
        if (ready < 0)
            return engine::Fail(after + " car " + std::to_string(taps[n + 1]) +
                                " never became free" + (mapFault.empty() ? "" : ": " + mapFault));
        steps += ready;
        script << "tap car " << c << "\n"
               << "advance " << Seconds(steps) << "\n";
        rec.seconds += steps * kStep + 1.0f / 60.0f;
        ++rec.taps;
        if (!puzzle && gp->scene().game->isLose) return engine::Fail(after + " the level is lost");
    }
    if (puzzle && !model.won) return engine::Fail("the taps do not win the puzzle");
    // The script ends on the win screen, which follows the last boarding.
    engine::SceneObject* winPopup =
        gp->scene().screen->winPopup ? gp->scene().screen->winPopup->gameObject() : nullptr;
    steps = wait([&] { return q->won() && winPopup && winPopup->activeSelf(); }, 10);
    if (steps < 0)
        return engine::Fail(puzzle ? "the queue emptied but the game shows no win"
                                   : "the taps do not win the level");
    gp->Advance(kStep);
    script << "# the win screen\n"
           << "advance " << Seconds(steps + 1) << "\n"
           << "state\n";
    rec.seconds += (steps + 1) * kStep;
    rec.script = script.str();
    return rec;
}

}  // namespace

engine::Result<Recording> RecordWin(LevelSession& session, const Puzzle& puzzle,
                                    const std::vector<int>& taps, const std::string& title,
                                    bool spare) {
    return Record(session, &puzzle, taps, title, spare);
}

engine::Result<Recording> RecordTaps(LevelSession& session, const std::vector<int>& taps,
                                     const std::string& title, bool spare) {
    return Record(session, nullptr, taps, title, spare);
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
