#include "tools/levelkit/Soak.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver/HeadlessGame.h"
#include "app/driver/Script.h"
#include "cars/Car.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/PrefKeys.h"
#include "parking/PassengerManager.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"
#include "services/Analytics.h"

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
            // An inactive car is left out even if its hasSlot is still set, so a car hidden after
            // driving off counts as departed below.
            if (!c->gameObject()->activeInHierarchy()) continue;
            if (c->hasSlot) {
                holding[c] = c->currentPassenger;
                if (c->gameObject()->layer() == engine::Layers::Car)
                    bad << "a car with a slot still blocks on the car layer; ";
            }
            // The order 0 <= seated <= assigned <= seats must hold: 2 seated, 3 assigned and 4
            // seats passes, 3 seated with 2 assigned does not.
            if (c->_currentChiar < 0 || c->_currentChiar > c->currentPassenger ||
                c->currentPassenger > c->passengerAmount)
                bad << "a car has " << c->_currentChiar << " seated of " << c->currentPassenger
                    << " assigned with " << c->passengerAmount << " seats; ";
        }
        for (const Slot* s : sm->slots) {
            // A taken slot without a parked car is normal while its car drives in or out; that car
            // still has hasSlot and points at the slot, so it is found in holding.
            if (s->isEmpty || s->carInSlot) continue;
            bool explained = false;
            for (const auto& [c, n] : holding) explained = explained || c->slot == s;
            if (!explained) bad << "a slot is held with no car parked, coming or leaving; ";
        }
        // A car that held a slot and holds none now has left with its passengers.
        for (const auto& [c, n] : inSlots_)
            if (!holding.count(c)) departed_ += n;
        // Replaced only after the comparison above, so each departure is added once, with the
        // passenger count the car had at the previous check.
        inSlots_ = holding;
        int assigned = 0;
        for (const auto& [c, n] : holding) assigned += n;
        // A passenger is in one of four places, so the sum stays constant: 20 to come + 10 queued
        // + 6 in cars + 4 departed = 40 on a level of 40. One who is assigned to a car must leave
        // the queue in the same frame, or would be counted twice.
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
    // Cars holding a slot at the last check, with their assigned passengers. The pointers serve
    // only as keys and are not followed, so the car need not exist any more.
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
                if (afterFrame) afterFrame();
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
        if (afterFrame) afterFrame();
        return Checked();
    }

    /// The level was built again (a profile session goes from level to level).
    void Rebuilt() { inv_.Restart(); }
    /// Runs after every frame, before the checks (a profile session watches its popups).
    std::function<void()> afterFrame;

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
    // The progress must be in the prefs before the controller is made, since it is read only then.
    o.configureEngine = [level](engine::Engine& e) {
        e.prefs().SetInt("coin", 0);
        e.prefs().SetInt("level", level);
        e.prefs().SetInt("levelIndex", level < 2 ? 2 : level);
        e.prefs().SetInt("sound", 1);
        e.prefs().SetInt("haptic", 1);
    };
    return HeadlessGame::Create(o);
}

// Draws a whole number of frames, both ends included, and writes it as seconds at 60 frames a
// second: 45 becomes "advance 0.750000".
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
        // Blank and comment lines are counted too, so the number printed matches the file.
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

// ---- A player's sessions on a saved profile ----------------------------------

constexpr const char* kWinPopup = "PlayScreen/WinPopup";
constexpr const char* kRatePopup = "PlayScreen/RateGame";
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::pair<const char*, const char*> kOfferPopups[] = {
    {"SORT", "PlayScreen/SortPopUp"},
    {"SHUFFLE", "PlayScreen/ShufflePopup"},
    {"VIPSLOT", "PlayScreen/VipSlotPopup"},
    {"PARKING", "PlayScreen/ParkingPopup"},
    {"HINT", "PlayScreen/HintPopup"}};

/// Counts the times its object became active, so an offer popup that opens
/// and is taken away again within one frame (a booster pressed in the frame
/// the level ends, whose rule closes the offers) is still counted as opened.
class ShownCounter : public engine::Component {
  public:
    int shown = 0;
    void OnEnable() override { ++shown; }
};

/// The level text the game plays under the number shown, by its own progression.
int TextOfShown(int shown, int count) {
    int t = 1;
    for (int i = 1; i < shown; ++i) t = GameManager::NextLevel(t, count);
    return t;
}

/// One session: a game on the profile, played level after level through the
/// real popups, counting what it does in the tally.
class ProfileSession {
  public:
    ProfileSession(HeadlessGame& g, engine::Random& r, SoakTally& t, std::int64_t epochMs)
        : g_(g), r_(r), t_(t), epoch_(epochMs), ep_(g, g.scene().game->currentLevel, 0) {
        net_ = dynamic_cast<engine::LocalAdNetwork*>(g.engine().services().ads.get());
        ep_.afterFrame = [this] { AfterFrame(); };
        // Only to reset the frame checks when a level is built; the tally counts
        // from the presses and the game's state.
        sink_ = Analytics::AddSink([this](std::string_view name) {
            if (name.rfind("PLAY_LEVEL_", 0) == 0) rebuilt_ = true;
            // The queue as the lose popup opens: a walker may still board in that frame.
            if (name.rfind("LOSE_LEVEL_", 0) == 0) lostWith_ = Passengers();
        });
        for (size_t i = 0; i < std::size(kOfferPopups); ++i)
            if (engine::SceneObject* o = g.engine().scene().FindPath(kOfferPopups[i].second))
                shownCounters_[i] = o->AddComponent<ShownCounter>();
        first_ = Now();
        BeginAttempt();
    }
    ~ProfileSession() { Analytics::RemoveSink(sink_); }
    ProfileSession(const ProfileSession&) = delete;
    ProfileSession& operator=(const ProfileSession&) = delete;

    /// Plays `games` games (each ends in a win or a loss); the session ends on the
    /// last one's popup. False on a violation (ep().problem() says which).
    bool Play(int games, long* taps) {
        if (!Run(r_.Range(0, 5) ? "ad fill on" : "ad fill off")) return false;
        for (int i = 0; i < games; ++i) {
            if (!PlayAttempt(taps)) return false;
            // The win popup opens 2.25 s after the win sequence starts.
            for (int n = 0; outcome_ == Outcome::None && n < 100; ++n)
                if (!Run("advance 0.1")) return false;
            if (outcome_ == Outcome::None) return Problem("no win or lose popup after the level");
            ++t_.games;
            if (i + 1 == games) break;
            if (!(outcome_ == Outcome::Won ? AfterWin() : AfterLoss())) return false;
        }
        t_.sessions += 1;
        t_.sessionLevels += long(levels_.size());
        t_.sessionSeconds.push_back(last_ - first_);
        t_.days.insert((epoch_ + std::int64_t(first_ * 1000)) / kDayMs);
        t_.days.insert((epoch_ + std::int64_t(last_ * 1000)) / kDayMs);
        return true;
    }

    Episode& ep() { return ep_; }
    double Now() const { return g_.engine().time().realtime; }

  private:
    enum class Outcome { None, Won, Lost };

    bool Run(const std::string& line) { return ep_.Line(line); }
    bool Problem(std::string p) {
        ep_.SetProblem(std::move(p));
        return false;
    }
    bool Press(const std::string& path) { return Run("press " + path); }
    bool Pressable(const std::string& path) {
        for (const std::string& b : g_.PressableButtons())
            if (b == path) return true;
        return false;
    }
    int Coins() const { return engine::Prefs::GetInt(PrefKeys::coin); }
    int Shown() const { return g_.scene().game->_levelIndex; }
    int Passengers() const { return g_.scene().queue->_currentPassengerAmount; }
    SoakTally::Level& Level() { return t_.levels[shown_]; }

    void BeginAttempt() {
        shown_ = Shown();
        ++Level().attempts;
        levels_.insert(shown_);
        start_ = Now();
        outcome_ = Outcome::None;
        armed_ = false;
    }

    void AfterFrame() {
        if (rebuilt_) {
            rebuilt_ = false;
            ep_.Rebuilt();
        }
        // Each offer popup counts as opened when it shows, however it was
        // pressed: a tap on a car under a button opens one too, and the game may
        // take it away again (the level ended) before the next move looks, even
        // in the frame it opened.
        for (size_t i = 0; i < std::size(kOfferPopups); ++i) {
            const int shown = shownCounters_[i] ? shownCounters_[i]->shown : 0;
            t_.offers[kOfferPopups[i].first].opened += shown - offersShown_[i];
            offersShown_[i] = shown;
        }
        // The number shown moves on when the win begins; the next level is built
        // when the reward has landed, and its queue is no longer won.
        if (awaitingNext_ && !ep_.won()) {
            awaitingNext_ = false;
            BeginAttempt();
        }
        if (outcome_ != Outcome::None) return;
        const bool won = Active(g_, kWinPopup), lost = !won && Lost(g_);
        // The last level's popup may still be hiding when the next one is built.
        if (!armed_) {
            armed_ = !won && !lost;
            return;
        }
        if (!won && !lost) return;
        outcome_ = won ? Outcome::Won : Outcome::Lost;
        last_ = Now();
        (won ? Level().wins : Level().losses) += 1;
        Level().seconds.push_back(last_ - start_);
        if (won) ++t_.offers["WIN"].opened;
        if (lost) Level().lostWith.push_back(lostWith_);
    }

    /// Presses a video button of `offer`; true when the reward was granted.
    bool Video(const std::string& offer, const std::string& button, bool* ok) {
        SoakTally::Video& v = t_.videos[offer];
        ++v.requested;
        const bool ready = net_ && net_->IsRewardedVideoAvailable();
        if (!(*ok = Press(button))) return false;
        if (!ready) {
            ++v.unfilled;
            return false;
        }
        if (!net_->showing()) return false;
        ++v.shown;
        const bool reward = r_.Range(0, 4) != 0;
        (reward ? v.rewarded : v.closedEarly) += 1;
        *ok = Run(reward ? "ad reward" : "ad close") && Run("advance 0.1");
        if (*ok && net_->showing()) *ok = Problem("the video still shows: " + g_.StateJson());
        return reward;
    }

    bool Booster() {
        static const char* const kBoosters[][2] = {
            {"SORT", "SortPopUp"}, {"SHUFFLE", "ShufflePopup"}, {"VIPSLOT", "VipSlotPopup"}};
        const auto& b = kBoosters[r_.Range(0, 3)];
        const std::string offer = b[0];
        std::string name = offer;
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        const std::string button = "PlayScreen/" + name + "Button";
        const std::string popup = std::string("PlayScreen/") + b[1];
        if (!Pressable(button)) return true;
        if (!Press(button)) return false;
        if (!Active(g_, popup.c_str())) return true;
        SoakTally::Offer& f = t_.offers[offer];
        const int choice = r_.Range(0, 100);
        bool ok = true;
        if (choice < 40) {
            const int before = Coins();
            if (!Press(popup + "/card/cointButton")) return false;
            if (Coins() < before) {
                ++f.coins;
                ++Level().boosters;
                return true;
            }
        } else if (choice < 75) {
            if (Video(offer, popup + "/card/adsButton", &ok)) {
                ++f.video;
                ++Level().boosters;
                return ok;
            }
            if (!ok) return false;
        }
        // The game closes an offer itself when the level ends meanwhile: left open.
        if (!Active(g_, popup.c_str())) return true;
        ++f.closed;
        return Press(popup + "/card/closeButton");
    }

    bool ExtraSlot() {
        for (const Slot* s : g_.scene().slots->adsSlots) {
            if (s->hasOpen || !s->gameObject()->activeInHierarchy()) continue;
            if (!Run("tap slot " + std::to_string(s->slotIndex))) return false;
            if (!Active(g_, "PlayScreen/ParkingPopup")) return true;
            SoakTally::Offer& f = t_.offers["PARKING"];
            bool ok = true;
            if (r_.Range(0, 2) == 0 &&
                Video("PARKING", "PlayScreen/ParkingPopup/card/adsSlot", &ok)) {
                ++f.video;
                ++Level().boosters;
                return ok;
            }
            if (!ok) return false;
            if (!Active(g_, "PlayScreen/ParkingPopup")) return true;
            ++f.closed;
            return Press("PlayScreen/ParkingPopup/card/closeButton");
        }
        return true;
    }

    bool Continue() {
        SoakTally::Offer& f = t_.offers["CONTINUE"];
        ++f.opened;
        const int passengers = Passengers();
        for (int tries = 0; ContinueOffered(g_); ++tries) {
            const int choice = tries >= 3 ? 0 : r_.Range(0, 100);
            if (choice < 35) {
                ++f.closed;
                return Press(kContinueNo);
            }
            bool ok = true;
            if (choice < 65) {
                const int before = Coins();
                if (!Press("PlayScreen/ContinuePopup/card/goldButton")) return false;
                if (Coins() < before) {
                    ++f.coins;
                    Level().continuedWith.push_back(passengers);
                    return true;
                }
            } else if (Video("CONTINUE", "PlayScreen/ContinuePopup/card/adsButton", &ok)) {
                ++f.video;
                Level().continuedWith.push_back(passengers);
                return ok;
            }
            if (!ok) return false;
        }
        return true;
    }

    bool Restart() {
        if (!Pressable(kRestartOpen)) return true;
        if (!Press(kRestartOpen)) return false;
        if (!Active(g_, "PlayScreen/ReplayPopup")) return true;
        if (r_.Range(0, 2)) return Press("PlayScreen/ReplayPopup/card/closeButton");
        const bool won = ep_.won();
        if (!Press(kRestartYes)) return false;
        // Once the win has begun the game ignores a restart: the attempt goes on to its win.
        if (won) return true;
        ++Level().restarts;
        BeginAttempt();
        return true;
    }

    /// Random moves until the level is won or lost, as PlayRandom, with the offers
    /// taken through their popups.
    bool PlayAttempt(long* taps) {
        if (!Run("advance 1.5")) return false;
        while (!ep_.won() && outcome_ == Outcome::None) {
            if (Now() - start_ > kLevelSeconds)
                return Problem("the level neither won nor lost in " +
                               std::to_string(int(kLevelSeconds)) +
                               " s of play: " + g_.StateJson());
            if (Active(g_, kRatePopup)) {
                if (!Press(std::string(kRatePopup) + "/card/closeButton")) return false;
                continue;
            }
            if (ContinueOffered(g_)) {
                if (!Continue() || !Run("advance 0.5")) return false;
                continue;
            }
            if (net_ && net_->showing())
                return Problem("a video shows that no press of the soak asked for: " +
                               g_.StateJson());
            // A tap on a car the board shares with a button opens its popup as a
            // player's would: counted, and closed.
            for (const auto& [offer, popup] : kOfferPopups) {
                if (!Active(g_, popup)) continue;
                ++t_.offers[offer].closed;
                if (!Press(std::string(popup) + "/card/closeButton") || !Run("advance 0.5"))
                    return false;
            }
            const int roll = r_.Range(0, 100);
            bool ok = true;
            // Some play after each offer, so the next move meets the board it left.
            if (roll < 4)
                ok = Booster() && Run("advance 0.5");
            else if (roll < 5)
                ok = ExtraSlot() && Run("advance 0.5");
            else if (roll < 6)
                ok = Restart();
            else if (roll < 40)
                ok = Run(Seconds(r_, 1, roll < 10 ? 240 : 45));
            else {
                std::vector<int> board;
                const auto& cars = g_.scene().level->carsSpawn;
                for (size_t i = 0; i < cars.size(); ++i)
                    if (cars[i]->gameObject()->activeInHierarchy() && !cars[i]->hasSlot &&
                        !g_.carGone(int(i)))
                        board.push_back(int(i));
                if (board.empty()) {
                    ok = Run("advance 0.5");
                } else {
                    ++*taps;
                    ok = Run("tap car " +
                             std::to_string(board[size_t(r_.Range(0, int(board.size())))]));
                }
            }
            if (!ok) return false;
        }
        return true;
    }

    bool AfterWin() {
        if (!Run("advance 1.3")) return false;  // the no-thanks button grows in
        // The rating question may open over the win popup after some levels.
        if (Active(g_, kRatePopup) && !Press(std::string(kRatePopup) + "/card/closeButton"))
            return false;
        if (ContinueOffered(g_))
            return Problem("the continue offer opened over the win popup: " + g_.StateJson());
        SoakTally::Offer& f = t_.offers["WIN"];
        awaitingNext_ = true;
        bool ok = true;
        if (r_.Range(0, 100) < 40 && Video("WIN", "PlayScreen/WinPopup/card/rewardButton", &ok)) {
            ++f.video;
        } else {
            if (!ok) return false;
            ++f.closed;
            if (!Press("PlayScreen/WinPopup/card/noThankButton")) return false;
        }
        for (int n = 0; awaitingNext_ && n < 200; ++n)
            if (!Run("advance 0.1")) return false;
        if (awaitingNext_)
            return Problem("the next level did not start after the win popup: " + g_.StateJson());
        return true;
    }

    bool AfterLoss() {
        if (!Press("PlayScreen/LosePopup/card/replayButton")) return false;
        BeginAttempt();
        return true;
    }

    HeadlessGame& g_;
    engine::Random& r_;
    SoakTally& t_;
    std::int64_t epoch_;
    Episode ep_;
    engine::LocalAdNetwork* net_ = nullptr;
    int sink_ = 0;
    bool rebuilt_ = false;
    bool awaitingNext_ = false;
    bool armed_ = false;  // the popups were seen closed since the attempt began
    int lostWith_ = 0;    // the queue's count when the lose popup opened
    ShownCounter* shownCounters_[std::size(kOfferPopups)] = {};
    int offersShown_[std::size(kOfferPopups)] = {};  // the counters as last read
    int shown_ = 0;
    double start_ = 0, first_ = 0, last_ = 0;
    Outcome outcome_ = Outcome::None;
    std::set<int> levels_;
};

int RunProfileSoak(const std::string& assetsDir, const SoakSettings& s) {
    auto probe = LoadAssetCatalog(assetsDir);
    if (!probe.ok()) {
        std::fprintf(stderr, "%s\n", probe.error().c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(s.profile, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot be made: %s\n", s.profile.c_str(), ec.message().c_str());
        return 2;
    }
    const int count = int(probe.value().levels.size());
    SoakTally local;
    SoakTally& t = s.tally ? *s.tally : local;
    engine::Random r(s.seed);
    const auto wallStart = std::chrono::steady_clock::now();
    std::int64_t epoch = s.profileEpochMs;
    long taps = 0;
    double played = 0;
    // Each session starts on the next number shown in turn, as far as the texts
    // and a round of their repeats, so every level is reached whatever the luck.
    for (int shown = 1; s.games > 0 ? t.games < s.games : taps < s.taps;
         shown = shown % (count + 10) + 1) {
        HeadlessOptions o;
        o.assetsDir = assetsDir;
        o.dataDir = s.profile;
        o.seed = r.NextU32();
        o.recordEvents = false;
        o.noTutorial = true;
        o.recordsEpochMs = epoch;
        const int text = TextOfShown(shown, count);
        o.configureProfile = [shown, text](engine::Engine& e) {
            PrefKeys::WriteFirstRunDefaults();
            e.prefs().SetInt(PrefKeys::level, text);
            e.prefs().SetInt(PrefKeys::levelIndex, shown);
        };
        auto game = HeadlessGame::Create(o);
        if (!game.ok()) {
            std::fprintf(stderr, "%s\n", game.error().c_str());
            return 2;
        }
        double ended = 0;
        {
            ProfileSession session(*game.value(), r, t, epoch);
            const int games = r.Range(1, 7);
            if (!session.Play(games, &taps)) {
                session.ep().Report(stdout);
                return 1;
            }
            ended = session.Now();
        }
        game.value().reset();  // the session ends: its records are written
        played += ended;
        // A break of 20 minutes to 30 hours before the next session.
        epoch += std::int64_t(ended * 1000) + std::int64_t(r.Range(20, 1801)) * 60'000;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    long wins = 0, losses = 0;
    for (const auto& [level, l] : t.levels) {
        wins += l.wins;
        losses += l.losses;
    }
    std::printf(
        "soak: %ld games (%ld won, %ld lost) in %ld sessions on the profile %s, %ld taps, "
        "%.0f s of play in %.1f s; no violation\n",
        t.games, wins, losses, t.sessions, s.profile.c_str(), taps, played, wall);
    return 0;
}

}  // namespace

int RunSoak(const std::string& assetsDir, const SoakSettings& s) {
    if (!s.replay.empty()) return Replay(assetsDir, s);
    if (!s.profile.empty()) return RunProfileSoak(assetsDir, s);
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
