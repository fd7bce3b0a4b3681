#include "tools/levelkit/Soak.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver/HeadlessGame.h"
#include "app/driver/Script.h"
#include "cars/Car.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "parking/PassengerManager.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"

namespace levelkit {

namespace {

constexpr const char* kContinueNo = "PlayScreen/ContinuePopup/card/closeButton";
constexpr const char* kRestartOpen = "PlayScreen/replayButton";
constexpr const char* kRestartYes = "PlayScreen/ReplayPopup/card/replayButton";
// A random player ends any level well within this; beyond it the level is stuck.
constexpr double kLevelSeconds = 1200;

/// The bookkeeping that must hold after every frame, and the departures seen.
class Invariants {
  public:
    explicit Invariants(HeadlessGame& g) : g_(g) { Restart(); }

    /// The level was built again: no one has left yet.
    void Restart() {
        departed_ = 0;
        inSlots_.clear();
        total_ = int(g_.scene().game->levelDataJSON.LevelData.GuestColor.size());
    }

    /// "" when everything holds, else what does not.
    std::string Check() {
        SlotManager* sm = g_.scene().slots;
        PassengerManager* q = g_.scene().queue;
        std::ostringstream bad;
        int empty = 0;
        for (const Slot* s : sm->slots) empty += s->isEmpty ? 1 : 0;
        if (empty != sm->emptySlot)
            bad << "emptySlot is " << int(sm->emptySlot) << " but " << empty
                << " slots are marked empty; ";

        // Cars holding a slot now, with their assigned passengers.
        std::map<const Car*, int> holding;
        for (const Car* c : g_.scene().level->carsSpawn) {
            if (!c->gameObject()->activeInHierarchy()) continue;
            if (c->hasSlot) {
                holding[c] = c->currentPassenger;
                if (c->gameObject()->layer() == engine::Layers::Car)
                    bad << "a car with a slot still blocks on the car layer; ";
            }
            if (c->_currentChiar < 0 || c->_currentChiar > c->currentPassenger ||
                c->currentPassenger > c->passengerAmount)
                bad << "a car has " << c->_currentChiar << " seated of " << c->currentPassenger
                    << " assigned with " << c->passengerAmount << " seats; ";
        }
        for (const Slot* s : sm->slots) {
            if (s->isEmpty || s->carInSlot) continue;
            bool explained = false;
            for (const auto& [c, n] : holding) explained = explained || c->slot == s;
            if (!explained) bad << "a slot is held with no car parked, coming or leaving; ";
        }
        // A car that held a slot and holds none now has left with its passengers.
        for (const auto& [c, n] : inSlots_)
            if (!holding.count(c)) departed_ += n;
        inSlots_ = holding;
        int assigned = 0;
        for (const auto& [c, n] : holding) assigned += n;
        const int counted =
            int(q->passengerColors.size() + q->passengers.size()) + assigned + departed_;
        if (counted != total_)
            bad << "passengers: " << q->passengerColors.size() << " to come + "
                << q->passengers.size() << " queued + " << assigned << " in cars + " << departed_
                << " departed = " << counted << ", the level has " << total_ << "; ";
        if (engine::Prefs::GetInt("coin") < 0) bad << "the balance is negative; ";
        return bad.str();
    }

  private:
    HeadlessGame& g_;
    std::map<const Car*, int> inSlots_;
    int departed_ = 0;
    int total_ = 0;
};

bool Active(HeadlessGame& g, const char* path) {
    engine::SceneObject* o = g.engine().scene().FindPath(path);
    return o && o->activeInHierarchy();
}

bool Lost(HeadlessGame& g) {
    return Active(g, "PlayScreen/LosePopup");
}

bool ContinueOffered(HeadlessGame& g) {
    return Active(g, "PlayScreen/ContinuePopup");
}

/// One level played on one fresh game, recorded as a script.
class Episode {
  public:
    Episode(HeadlessGame& g, int level, std::uint32_t seed)
        : g_(g), inv_(g), level_(level), seed_(seed) {}

    /// Runs one script line and checks after each frame. False on a violation.
    bool Line(const std::string& line) {
        script_ << line << "\n";
        if (line.rfind("advance ", 0) == 0) {
            const double s = std::strtod(line.c_str() + 8, nullptr);
            const float dt = g_.engine().config().frameDelta;
            const long frames = long(std::floor(s / double(dt) + 1e-4));
            for (long i = 0; i < frames; ++i) {
                g_.engine().Frame(dt);
                seconds_ += dt;
                if (!Checked()) return false;
            }
            return true;
        }
        std::ostringstream out;
        auto r = RunScriptLine(g_, line, out);
        if (!r.ok()) {
            problem_ = "the script line '" + line + "' failed: " + r.error();
            return false;
        }
        // A restart once the win has begun is ignored by the game: nothing is rebuilt.
        if (line == "press " + std::string(kRestartYes) && !won()) inv_.Restart();
        return Checked();
    }

    bool Checked() {
        problem_ = inv_.Check();
        return problem_.empty();
    }

    bool won() const { return g_.scene().queue->won(); }
    bool lost() { return Lost(g_); }
    double seconds() const { return seconds_; }
    const std::string& problem() const { return problem_; }
    void SetProblem(std::string p) { problem_ = std::move(p); }

    void Report(std::FILE* to) const {
        std::fprintf(to, "VIOLATION on level %d (seed %u): %s\n", level_, seed_, problem_.c_str());
        std::fprintf(to,
                     "replay it with: carpark_levels soak --level %d --level-seed %u --replay "
                     "FILE, FILE holding:\n%s",
                     level_, seed_, script_.str().c_str());
    }

  private:
    HeadlessGame& g_;
    Invariants inv_;
    int level_;
    std::uint32_t seed_;
    std::ostringstream script_;
    double seconds_ = 0;
    std::string problem_;
};

/// A fresh game on level `level`, shown as a later level on level 1 so that
/// no tutorial guides the random player.
engine::Result<std::unique_ptr<HeadlessGame>> StartGame(const std::string& assetsDir, int level,
                                                        std::uint32_t seed) {
    HeadlessOptions o;
    o.assetsDir = assetsDir;
    o.seed = seed;
    o.recordEvents = false;
    o.configureEngine = [level](engine::Engine& e) {
        e.prefs().SetInt("coin", 0);
        e.prefs().SetInt("level", level);
        e.prefs().SetInt("levelIndex", level < 2 ? 2 : level);
        e.prefs().SetInt("sound", 1);
        e.prefs().SetInt("haptic", 1);
    };
    return HeadlessGame::Create(o);
}

std::string Seconds(engine::Random& r, int minFrames, int maxFrames) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "advance %.6f", r.Range(minFrames, maxFrames + 1) / 60.0);
    return buf;
}

/// What the random player did besides tapping and waiting.
struct Moves {
    long boosters = 0, restarts = 0, continues = 0, declined = 0;
};

/// Plays random legal moves until the level is won or lost. Returns taps played.
long PlayRandom(Episode& ep, HeadlessGame& g, engine::Random& r, Moves& moves, bool* ok) {
    long taps = 0;
    *ok = true;
    auto run = [&](const std::string& line) {
        if (!ep.Line(line)) *ok = false;
        return *ok;
    };
    // Let the queue form before the first tap, as a player would.
    if (!run("advance 1.5")) return taps;
    while (!ep.won() && !ep.lost()) {
        if (ep.seconds() > kLevelSeconds) {
            ep.SetProblem("the level neither won nor lost in " +
                          std::to_string(int(kLevelSeconds)) + " s of play");
            *ok = false;
            return taps;
        }
        if (ContinueOffered(g)) {
            // Half the time the player continues (paid by an ad), else declines.
            const bool yes = r.Range(0, 2) == 0;
            (yes ? moves.continues : moves.declined) += 1;
            if (!run(yes ? std::string("continue") : std::string("press ") + kContinueNo))
                return taps;
            continue;
        }
        const int roll = r.Range(0, 100);
        if (roll < 3) {
            ++moves.boosters;
            if (!run(r.Range(0, 2) ? "sort" : "shuffle")) return taps;
        } else if (roll < 5) {
            ++moves.boosters;
            if (!run("vip")) return taps;
        } else if (roll < 6 && Active(g, kRestartOpen)) {
            ++moves.restarts;
            if (!run(std::string("press ") + kRestartOpen)) return taps;
            if (Active(g, kRestartYes) && !run(std::string("press ") + kRestartYes)) return taps;
        } else if (roll < 40) {
            if (!run(Seconds(r, 1, roll < 10 ? 240 : 45))) return taps;
        } else {
            // A tap on a board car, free or blocked, as a player might.
            std::vector<int> board;
            const auto& cars = g.scene().level->carsSpawn;
            for (size_t i = 0; i < cars.size(); ++i)
                if (cars[i]->gameObject()->activeInHierarchy() && !cars[i]->hasSlot &&
                    !g.carGone(int(i)))
                    board.push_back(int(i));
            if (board.empty()) {
                if (!run("advance 0.5")) return taps;
                continue;
            }
            ++taps;
            if (!run("tap car " + std::to_string(board[size_t(r.Range(0, int(board.size())))])))
                return taps;
        }
    }
    return taps;
}

int Replay(const std::string& assetsDir, const SoakSettings& s) {
    std::ifstream in(s.replay);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", s.replay.c_str());
        return 2;
    }
    auto game = StartGame(assetsDir, s.level < 1 ? 1 : s.level, s.levelSeed);
    if (!game.ok()) {
        std::fprintf(stderr, "%s\n", game.error().c_str());
        return 2;
    }
    Episode ep(*game.value(), s.level, s.levelSeed);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty() || line[0] == '#') continue;
        if (!ep.Line(line)) {
            std::fprintf(stderr, "%s: line %d: %s\n", s.replay.c_str(), n, ep.problem().c_str());
            return 1;
        }
    }
    std::printf("%s: no violation; %s\n", s.replay.c_str(),
                ep.won() ? "won" : (ep.lost() ? "lost" : "still playing"));
    return 0;
}

}  // namespace

int RunSoak(const std::string& assetsDir, const SoakSettings& s) {
    if (!s.replay.empty()) return Replay(assetsDir, s);
    auto probe = LoadAssetCatalog(assetsDir);
    if (!probe.ok()) {
        std::fprintf(stderr, "%s\n", probe.error().c_str());
        return 2;
    }
    const int count = int(probe.value().levels.size());
    engine::Random r(s.seed);
    const auto start = std::chrono::steady_clock::now();
    long taps = 0, games = 0, wins = 0, losses = 0;
    double gameSeconds = 0;
    Moves moves;
    for (int level = 1; taps < s.taps; level = level % count + 1) {
        const std::uint32_t seed = r.NextU32();
        auto game = StartGame(assetsDir, level, seed);
        if (!game.ok()) {
            std::fprintf(stderr, "%s\n", game.error().c_str());
            return 2;
        }
        Episode ep(*game.value(), level, seed);
        bool ok = true;
        taps += PlayRandom(ep, *game.value(), r, moves, &ok);
        gameSeconds += ep.seconds();
        ++games;
        if (!ok) {
            ep.Report(stdout);
            return 1;
        }
        (ep.won() ? wins : losses) += 1;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "soak: %ld taps in %ld games on %d levels (%ld won, %ld lost; %ld boosters, %ld "
        "restarts, %ld continues, %ld declined), %.0f s of play in %.1f s: %.0f taps/s, "
        "%.0fx real time; no violation\n",
        taps, games, count, wins, losses, moves.boosters, moves.restarts, moves.continues,
        moves.declined, gameSeconds, wall, taps / wall, gameSeconds / wall);
    return 0;
}

}  // namespace levelkit
