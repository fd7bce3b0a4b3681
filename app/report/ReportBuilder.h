#pragma once
// Builds a PlayReport from the records of one player after another, a line at
// a time: analytics.jsonl lines, the ad network's adnetwork.jsonl lines,
// attribution.jsonl lines and the game's own play.jsonl lines, told apart by
// their members, in any mix. A player's analytics lines come in the order
// written (the rotated file before the live one); memory holds one open
// session, a few figures per level and offer, and while a player is read the
// offers each of its sessions implies, never the lines.
//
// Offers come from the game's offer records. A session that ended before the
// player's first record of play (an older game) has its offers read from its
// events instead, and counted in `inferredOffers` too; the player's other
// sessions' events are not used for offers, so nothing counts twice whatever
// the order of the files.
//
// Each win and loss counts under the level the player was playing: the last
// PLAY_LEVEL_ before it in the session, whose number is the one shown. The
// number in the win or loss event's own name (the level text) is used only
// when no level start came before it (counted as unattributed).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/report/PlayReport.h"

namespace report {

class ReportBuilder {
  public:
    /// The next lines are a new player's (a profile, or one collected file).
    void BeginPlayer();
    /// One record line; `file` and `lineNo` name it when it cannot be read.
    void AddLine(std::string_view line, std::string_view file, long lineNo);
    /// Ends the player: its open session, attempt and offers are closed.
    void EndPlayer();
    const PlayReport& report() const { return report_; }

  private:
    struct Event;
    void Analytics(const Event& e);
    void AdRecord(std::string_view event, const std::string& offer, double revenue);
    struct Play;
    void PlayRecord(const Play& p);
    /// The offers the open session's events imply (kept until the player ends).
    OfferFunnel& Inferred(const std::string& offer);
    void OpenSession(const std::string& id, std::int64_t time);
    void CloseSession();
    void EndAttempt(bool ended);
    void ResolveContinue();
    void ResolveWin(bool closed);
    void Bad(std::string_view file, long lineNo);
    LevelFigures& Level(int level) { return report_.levels[level]; }

    PlayReport report_;
    bool inPlayer_ = false;

    // The player being read.
    struct PerLevel {
        long attempts = 0;
        bool won = false;
    };
    std::map<int, PerLevel> playerLevels_;
    std::set<std::int64_t> days_;
    // The earliest record of play: sessions that ended before it come from a
    // game that kept none, and their offers are read from their events.
    std::int64_t playSince_ = INT64_MAX;
    struct SessionOffers {
        std::int64_t last = 0;  // the session's last event
        std::map<std::string, OfferFunnel> offers;
        std::map<int, long> continues;  // by level
    };
    std::vector<SessionOffers> sessionOffers_;

    // The open session.
    std::string session_;
    bool sessionOpen_ = false;
    std::int64_t sessionFirst_ = 0, sessionLast_ = 0;
    std::set<int> sessionLevels_;

    // The level played now (shown number, 0 = none yet) and its open attempt.
    int level_ = 0;
    bool attemptOpen_ = false;
    std::int64_t attemptStart_ = 0;

    // The continue offer showing: its last press, and whether a video showed after it.
    bool continueOpen_ = false;
    char continueLast_ = 0;  // 'C' coins, 'A' video, 0 none yet
    bool continueShown_ = false;
    // The win popup: open from the win to the next level, plus one event to
    // see its "no thanks", which the game logs after the next level's start.
    bool winOpen_ = false;
    bool winAsked_ = false;      // its video button was pressed
    bool winNextLevel_ = false;  // the next level started; the next event settles it
    int winLevel_ = 0;
};

}  // namespace report
