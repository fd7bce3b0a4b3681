/*
 * Turns the lines of players' records into the figures of a PlayReport, one player at a time.
 * AddLine tells the kinds of record apart by their keys and hands them to Analytics, AdRecord or
 * PlayRecord, or adds up attribution revenue itself. Analytics is a state machine over the open
 * session, attempt, win popup and continue offer, so a player's events have to come in the order
 * they happened. Offer steps inferred from events wait per session until EndPlayer, which leaves
 * out sessions that play records cover; a player's figures are complete only after that call.
 */
#include "app/report/ReportBuilder.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace report {

namespace {

// The analytics event names, as the game writes them.
constexpr std::string_view kStart = "START_LEVEL_";
constexpr std::string_view kPlay = "PLAY_LEVEL_";
constexpr std::string_view kWin = "WIN_LEVEL_";
constexpr std::string_view kLose = "LOSE_LEVEL_";
constexpr std::string_view kButton = "BUTTON_";
constexpr std::string_view kShowRewarded = "SHOW_REWARDED";
constexpr std::string_view kImpression = "ad_impression";
constexpr std::int64_t kDayMs = 86'400'000;

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

/// The level number after `prefix`, or 0 when the rest is not all digits.
int LevelAfter(std::string_view name, std::string_view prefix) {
    // At most nine digits, so the number below stays within an int. "PLAY_LEVEL_12" gives 12 and
    // "PLAY_LEVEL_12B" gives 0; callers use the result as a condition, so a level 0 counts as no
    // level.
    if (!StartsWith(name, prefix) || name.size() == prefix.size() ||
        name.size() - prefix.size() > 9)
        return 0;
    int n = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Rounds down before 1970 too, where plain division would round towards zero: -1 ms gives -((1 +
// 86399999) / 86400000) = -1, not day 0.
std::int64_t DayOf(std::int64_t ms) {
    return ms >= 0 ? ms / kDayMs : -((-ms + kDayMs - 1) / kDayMs);
}

}  // namespace

// One line of the game's own records (play.jsonl).
struct ReportBuilder::Play {
    std::int64_t time = 0;
    std::string kind;  // "loss", "offer"
    std::string offer, step, outcome;
    int level = 0;
    double passengers = 0;
};

struct ReportBuilder::Event {
    std::int64_t time = 0;
    std::string session;
    std::string name;
    double value = 0;  // ad_impression's "value"
    bool hasValue = false;
};

// Ends the previous player first, so that an open session and the attempts per level do not run
// into the next player's.
void ReportBuilder::BeginPlayer() {
    if (inPlayer_) EndPlayer();
    inPlayer_ = true;
}

void ReportBuilder::Bad(std::string_view file, long lineNo) {
    if (report_.badLines++ == 0)
        report_.firstBadLine = std::string(file) + ":" + std::to_string(lineNo);
}

void ReportBuilder::AddLine(std::string_view line, std::string_view file, long lineNo) {
    if (line.empty() || line.find_first_not_of(" \t\r") == std::string_view::npos) return;
    if (!inPlayer_) BeginPlayer();
    ++report_.lines;
    using nlohmann::json;
    // With exceptions turned off, broken JSON comes back as a discarded value, so a damaged line
    // costs only itself.
    const json j = json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Bad(file, lineNo);
    // Null when the key is missing or not a string. The pointer leads into `j`, so it must not be
    // kept beyond this call.
    auto text = [&j](const char* key) -> const std::string* {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
    };
    auto number = [&j](const char* key, double* out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number()) return false;
        *out = it->get<double>();
        return true;
    };
    const std::string* name = text("name");
    const std::string* session = text("session");
    // The first matching kind decides, so a line with both a name and a session is an analytics
    // event whatever other keys it has.
    if (name && session) {
        Event e;
        e.name = *name;
        e.session = *session;
        double t = 0;
        if (!number("time", &t)) return Bad(file, lineNo);
        e.time = std::int64_t(t);
        auto params = j.find("params");
        if (params != j.end() && params->is_object()) {
            auto v = params->find("value");
            if (v != params->end() && v->is_number()) {
                e.value = v->get<double>();
                e.hasValue = std::isfinite(e.value);
            }
        }
        return Analytics(e);
    }
    if (const std::string* event = text("event")) {
        ++report_.adRecords;
        const std::string* offer = text("offer");
        double revenue = 0;
        number("revenue", &revenue);
        // A video closed early gets a name of its own; a plain "closed" goes on to AdRecord, which
        // ignores it.
        if (event->compare("closed") == 0) {
            auto early = j.find("early");
            if (early != j.end() && early->is_boolean() && early->get<bool>())
                return AdRecord("closed early", offer ? *offer : std::string(), 0);
        }
        return AdRecord(*event, offer ? *offer : std::string(), revenue);
    }
    if (const std::string* kind = text("play")) {
        Play p;
        double t = 0, level = 0;
        if (!number("time", &t)) return Bad(file, lineNo);
        p.time = std::int64_t(t);
        p.kind = *kind;
        if (p.kind == "loss" || p.kind == "offer") {
            // A record of a kind this report knows must say where it happened.
            if (!number("level", &level) || !(level >= 0 && level < 1e9)) return Bad(file, lineNo);
            // The range check above has to come first: casting a double that does not fit an int
            // is undefined.
            p.level = int(level);
        }
        if (p.kind == "loss") {
            const std::string* outcome = text("outcome");
            if (!outcome || !number("passengers", &p.passengers)) return Bad(file, lineNo);
            p.outcome = *outcome;
        } else if (p.kind == "offer") {
            const std::string* offer = text("offer");
            const std::string* step = text("step");
            if (!offer || !step) return Bad(file, lineNo);
            p.offer = *offer;
            p.step = *step;
        }
        ++report_.playRecords;
        return PlayRecord(p);
    }
    double revenue = 0;
    if (text("source") && number("revenue", &revenue)) {
        ++report_.attributionRecords;
        if (std::isfinite(revenue)) report_.attributedRevenue += revenue;
        return;
    }
    Bad(file, lineNo);
}

void ReportBuilder::AdRecord(std::string_view event, const std::string& offer, double revenue) {
    // Loads and fills belong to no offer.
    if (event != "unfilled" && event != "show" && event != "showfail" && event != "impression" &&
        event != "rewarded" && event != "closed early")
        return;
    // Looked up after the filter because operator[] creates the entry: an ignored event would
    // otherwise leave an empty offer in the report.
    VideoFunnel& v = report_.videos[offer];
    if (event == "unfilled") {
        // unfilled, show and showfail each add one request: two shows, one showfail and one
        // unfilled make 4.
        ++v.requested;
        ++v.unfilled;
    } else if (event == "show") {
        ++v.requested;
        ++v.shown;
    } else if (event == "showfail") {
        ++v.requested;
        ++v.showFailed;
    } else if (event == "impression") {
        if (std::isfinite(revenue)) v.revenue += revenue;
    } else if (event == "rewarded") {
        ++v.rewarded;
    } else if (event == "closed early") {
        ++v.closedEarly;
    }
}

void ReportBuilder::PlayRecord(const Play& p) {
    // The player's earliest play record, of whatever kind; EndPlayer compares the end of each
    // session with it.
    playSince_ = std::min(playSince_, p.time);
    if (p.kind == "loss" && p.level > 0) {
        LevelFigures& f = Level(p.level);
        if (p.outcome == "lost") {
            f.passengersLost.Add(p.passengers);
        } else if (p.outcome == "continued") {
            f.passengersContinued.Add(p.passengers);
            // Continues inferred from events reach the same count through EndPlayer, which skips
            // the sessions that reach into the time of these records.
            ++f.continues;
        }
    } else if (p.kind == "offer") {
        OfferFunnel& f = report_.offers[p.offer];
        if (p.step == "opened")
            ++f.opened;
        else if (p.step == "coins")
            ++f.paidCoins;
        else if (p.step == "video")
            ++f.paidVideo;
        else if (p.step == "free")
            ++f.free;
        else if (p.step == "closed")
            ++f.closed;
    }
}

OfferFunnel& ReportBuilder::Inferred(const std::string& offer) {
    if (sessionOffers_.empty()) sessionOffers_.emplace_back();
    return sessionOffers_.back().offers[offer];
}

void ReportBuilder::OpenSession(const std::string& id, std::int64_t time) {
    session_ = id;
    sessionOpen_ = true;
    sessionFirst_ = sessionLast_ = time;
    sessionLevels_.clear();
    level_ = 0;
    sessionOffers_.emplace_back();
}

// Settles what is still open while level_ and the session's offer entry belong to it: EndAttempt
// charges level_, which is cleared at the end.
void ReportBuilder::CloseSession() {
    if (!sessionOpen_) return;
    if (winOpen_) ResolveWin(false);
    if (continueOpen_) {
        // The session ended with the offer open. It counts as opened alone, even after a button
        // press, because no later event showed that play went on.
        ++Inferred("CONTINUE").opened;
        continueOpen_ = false;
    }
    if (attemptOpen_) EndAttempt(false);
    if (!sessionOffers_.empty()) sessionOffers_.back().last = sessionLast_;
    SessionFigures& s = report_.sessions;
    ++s.sessions;
    s.seconds.Add(double(std::max<std::int64_t>(0, sessionLast_ - sessionFirst_)) / 1000.0);
    s.levelsPlayed += long(sessionLevels_.size());
    sessionOpen_ = false;
    level_ = 0;
}

// `ended` is true for a win or a loss; otherwise the attempt counts as abandoned on level_, so
// this has to run before level_ changes.
void ReportBuilder::EndAttempt(bool ended) {
    if (!ended && level_) ++Level(level_).abandoned;
    attemptOpen_ = false;
}

// Runs once a later event shows that play went on. The last button decides: coins count as paid at
// once, a video only if SHOW_REWARDED followed the press. ADS, SHOW_REWARDED and then a level
// event give paidVideo; without SHOW_REWARDED the offer stays opened and unpaid.
void ReportBuilder::ResolveContinue() {
    OfferFunnel& f = Inferred("CONTINUE");
    ++f.opened;
    const bool paid = continueLast_ == 'C' || (continueLast_ == 'A' && continueShown_);
    if (paid) {
        ++(continueLast_ == 'C' ? f.paidCoins : f.paidVideo);
        // Kept with the session and not put into the report, so that EndPlayer can leave it out
        // where play records count the continue.
        if (level_) ++sessionOffers_.back().continues[level_];
    }
    continueOpen_ = false;
}

// The opening was counted at the win. The video counts as paid only if its button was pressed and
// the next level was then built; otherwise the offer gets no end.
void ReportBuilder::ResolveWin(bool closed) {
    OfferFunnel& f = Inferred("WIN");
    if (closed)
        ++f.closed;
    else if (winNextLevel_ && winAsked_)
        ++f.paidVideo;
    winOpen_ = winNextLevel_ = winAsked_ = false;
}

void ReportBuilder::Analytics(const Event& e) {
    ++report_.events;
    // An id that comes back after another one counts as a new session.
    if (!sessionOpen_ || e.session != session_) {
        CloseSession();
        OpenSession(e.session, e.time);
    }
    sessionFirst_ = std::min(sessionFirst_, e.time);
    sessionLast_ = std::max(sessionLast_, e.time);
    days_.insert(DayOf(e.time));
    const std::string_view name = e.name;

    // The win popup's "no thanks" is logged just after the next level's start.
    if (winNextLevel_) {
        // The event after the next PLAY_LEVEL_ settles the popup: WIN_LEVEL_5, PLAY_LEVEL_6,
        // BUTTON_WIN_NOTHANK counts as closed. The button is counted here because the return skips
        // the button branch.
        const bool noThanks = name == "BUTTON_WIN_NOTHANK";
        ResolveWin(noThanks);
        if (noThanks) {
            ++report_.buttons["WIN_NOTHANK"];
            return;
        }
    }
    // The continue offer is modal: any event but its own means play went on.
    if (continueOpen_ && !StartsWith(name, "BUTTON_CONTINUE_") && name != kShowRewarded &&
        name != kImpression && !StartsWith(name, kLose))
        ResolveContinue();

    if (int n = LevelAfter(name, kStart)) {
        ++Level(n).starts;
    } else if (int n = LevelAfter(name, kPlay)) {
        if (winOpen_) winNextLevel_ = true;
        // Has to come before level_ changes: the open attempt belongs to the level played until
        // now.
        if (attemptOpen_) EndAttempt(false);
        level_ = n;
        attemptOpen_ = true;
        attemptStart_ = e.time;
        ++Level(n).attempts;
        PerLevel& p = playerLevels_[n];
        // Stops at the first win, so replays of a won level do not change attemptsBeforeFirstWin.
        if (!p.won) ++p.attempts;
        sessionLevels_.insert(n);
        ++report_.sessions.attempts;
    } else if (int won = LevelAfter(name, kWin), lost = LevelAfter(name, kLose); won || lost) {
        // level_ comes from the session's last PLAY_LEVEL_ and takes precedence over the number in
        // this event, which serves only when no level was started.
        if (!level_) {
            ++report_.unattributed;
            level_ = won ? won : lost;
        }
        LevelFigures& f = Level(level_);
        if (attemptOpen_) f.attemptSeconds.Add(double(e.time - attemptStart_) / 1000.0);
        EndAttempt(true);
        if (won) {
            ++f.wins;
            PerLevel& p = playerLevels_[level_];
            if (!p.won) {
                p.won = true;
                ++f.playersWon;
                // The winning attempt itself is left out: three builds give 2. The max covers a
                // win with no build before it, where attempts is 0.
                f.attemptsBeforeFirstWin += std::max(0L, p.attempts - 1);
            }
            winOpen_ = true;
            winAsked_ = winNextLevel_ = false;
            ++Inferred("WIN").opened;
        } else {
            ++f.losses;
        }
    } else if (StartsWith(name, kButton)) {
        const std::string_view rest = name.substr(kButton.size());
        ++report_.buttons[std::string(rest)];
        // The last underscore parts the offer from the action: "SORT_OPEN" gives SORT and OPEN,
        // "EXTRA_SLOT_COIN" gives EXTRA_SLOT and COIN.
        const std::size_t cut = rest.rfind('_');
        if (cut == std::string_view::npos || cut == 0) return;
        const std::string offer(rest.substr(0, cut));
        const std::string_view action = rest.substr(cut + 1);
        if (offer == "REPLAY" || offer == "SETTING" || offer == "LOSE") return;
        // Taps are exact in the events; the offer's steps are kept apart until
        // the player's records say whether this session recorded its own.
        OfferFunnel& taps = report_.offers[offer];
        OfferFunnel& f = Inferred(offer);
        if (offer == "WIN") {
            if (action == "ADS") {
                ++taps.videoTaps;
                winAsked_ = true;
            } else if (action == "NOTHANK" && winOpen_) {
                ResolveWin(true);
            }
        } else if (offer == "CONTINUE") {
            // `opened` is not raised here but where the offer ends: at CLOSE below, in
            // ResolveContinue or in CloseSession. That way it counts once however many buttons are
            // pressed.
            if (!continueOpen_) {
                continueOpen_ = true;
                continueLast_ = 0;
                continueShown_ = false;
            }
            if (action == "COIN") {
                ++taps.coinTaps;
                continueLast_ = 'C';
            } else if (action == "ADS") {
                ++taps.videoTaps;
                continueLast_ = 'A';
                // A new press needs its own video; one shown after an earlier press no longer
                // counts.
                continueShown_ = false;
            } else if (action == "CLOSE") {
                ++f.opened;
                ++f.closed;
                continueOpen_ = false;
            }
        } else if (action == "OPEN") {
            ++f.opened;
        } else if (action == "CLOSE") {
            ++f.closed;
        } else if (action == "COIN" || action == "ADS") {
            // For these offers the press itself counts as the payment, unlike the continue and the
            // win.
            ++(action == "COIN" ? f.paidCoins : f.paidVideo);
            if (level_) ++Level(level_).boosters;
        }
    } else if (name == kShowRewarded) {
        ++report_.videosShown;
        if (continueOpen_ && continueLast_ == 'A') continueShown_ = true;
    } else if (name == kImpression) {
        ++report_.impressions;
        if (e.hasValue) {
            report_.revenue += e.value;
            // level_ stays set after a win or a loss, so an impression before the next build goes
            // to the level just played.
            if (level_) Level(level_).revenue += e.value;
        }
    }
}

void ReportBuilder::EndPlayer() {
    if (!inPlayer_) return;
    CloseSession();
    for (const auto& [level, p] : playerLevels_)
        if (p.attempts > 0 && !p.won) ++Level(level).playersNotWon;
    // Offers read from the events count only for sessions no record of play covers.
    for (const SessionOffers& so : sessionOffers_) {
        // Decided only now because play records may be read after the events. With the first
        // record at 5000, a session that ended at 4000 counts and one that ended at 6000 is
        // skipped; with no records playSince_ is INT64_MAX and the inferred steps count.
        if (so.last >= playSince_) continue;
        for (const auto& [offer, f] : so.offers) {
            // The taps are not copied, since Analytics has already put them into the report
            // directly.
            for (OfferFunnel* to : {&report_.offers[offer], &report_.inferredOffers[offer]}) {
                to->opened += f.opened;
                to->paidCoins += f.paidCoins;
                to->paidVideo += f.paidVideo;
                to->closed += f.closed;
            }
        }
        for (const auto& [level, n] : so.continues) Level(level).continues += n;
    }
    sessionOffers_.clear();
    playSince_ = INT64_MAX;
    SessionFigures& s = report_.sessions;
    ++s.players;
    s.playerDays += long(days_.size());
    if (!days_.empty()) {
        if (s.firstDay < 0 || *days_.begin() < s.firstDay) s.firstDay = *days_.begin();
        s.lastDay = std::max(s.lastDay, *days_.rbegin());
    }
    playerLevels_.clear();
    days_.clear();
    session_.clear();
    inPlayer_ = false;
}

// --- figures ---------------------------------------------------------------

Histogram::Histogram(double binWidth, int bins) : width_(binWidth), bins_(std::size_t(bins), 0) {}

// Drops NaN and infinity and takes a negative value as 0. The sum gets the value itself and not
// its bin, so it stays exact past the last bin too. At least one bin is required, or size() - 1
// would wrap around.
void Histogram::Add(double value) {
    if (!std::isfinite(value)) return;
    if (value < 0) value = 0;
    // Compared as a double first: a value from a damaged file may not fit a size_t.
    const double at = value / width_;
    const std::size_t bin =
        at >= double(bins_.size() - 1) ? bins_.size() - 1 : static_cast<std::size_t>(at);
    ++bins_[bin];
    ++count_;
    sum_ += value;
}

// Quantile gives the middle of a bin, so half a width leads back to its lower edge: 7 in bins of 1
// gives 7.5 and then 7. Without the test an empty histogram would give a negative result.
double Histogram::QuantileLow(double q) const {
    return count_ ? Quantile(q) - 0.5 * width_ : 0;
}

double Histogram::Quantile(double q) const {
    if (count_ == 0) return 0;
    // The smallest value with at least q of the values at or below it.
    const long rank = std::max(1L, long(std::ceil(q * double(count_))));
    long seen = 0;
    for (std::size_t i = 0; i < bins_.size(); ++i) {
        seen += long(bins_[i]);
        if (seen >= rank) return (double(i) + 0.5) * width_;
    }
    return double(bins_.size()) * width_;
}

// Bins are added by index and the widths are not compared, so both histograms need the same width
// and number of bins for the quantiles to hold.
void Histogram::Merge(const Histogram& other) {
    for (std::size_t i = 0; i < bins_.size() && i < other.bins_.size(); ++i)
        bins_[i] += other.bins_[i];
    count_ += other.count_;
    sum_ += other.sum_;
}

VideoFunnel PlayReport::VideoTotal() const {
    VideoFunnel t;
    for (const auto& [offer, v] : videos) {
        t.requested += v.requested;
        t.unfilled += v.unfilled;
        t.shown += v.shown;
        t.showFailed += v.showFailed;
        t.rewarded += v.rewarded;
        t.closedEarly += v.closedEarly;
        t.revenue += v.revenue;
    }
    return t;
}

std::string OfferTitle(const std::string& offer) {
    static const std::map<std::string, std::string> titles = {
        {"SORT", "sort"},          {"SHUFFLE", "shuffle"},   {"VIPSLOT", "VIP slot"},
        {"PARKING", "extra slot"}, {"CONTINUE", "continue"}, {"WIN", "win multiplier"},
        {"HINT", "hint"},          {"", "(no offer named)"}};
    auto it = titles.find(offer);
    if (it != titles.end()) return it->second;
    std::string t = offer;
    // An offer without a title gets one from its name: "DOUBLE_COINS" becomes "double coins". The
    // cast is needed because tolower is undefined for a negative char.
    for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::replace(t.begin(), t.end(), '_', ' ');
    return t;
}

}  // namespace report
