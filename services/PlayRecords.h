#pragma once
// The game's own records of play (play.jsonl beside adnetwork.jsonl; the
// page's localStorage; memory headless), one JSON line each, for the players'
// report. They carry what the analytics events do not, and never replace an
// event: where the level was lost (passengers left) and every offer's steps.
//   {"time":<unix ms>,"seq":<n>,"play":"loss","level":30,"text":25,
//    "outcome":"lost"|"continued","by":"coins"|"video"|"free"|"granted",
//    "passengers":7,"cars":5,"garaged":0,"parked":4,"slots":4,"seconds":83.2}
//   {"time":<unix ms>,"seq":<n>,"play":"offer","offer":"SORT","level":30,
//    "step":"opened"|"coins"|"video"|"free"|"closed"}
// `level` is the number shown when the attempt began (its PLAY_LEVEL_ event),
// `text` the level text played. A loss record is written when the jam is over:
// "lost" when the lose popup shows, "continued" when a continue was granted
// ("by" says how; a continued jam is not a lost attempt). Offer steps:
// opened, paid by coins, paid by a video watched to the reward, granted free
// by the no-ads switch, or closed by the player; an offer the game itself
// takes away (the level ended) has no closing step. docs/analytics.md has the
// schema. Any time; without a current engine nothing is written.
#include <string_view>

namespace PlayRecords {

/// The board when a jam is over, as the controller reads it for the record.
struct Jam {
    int level = 0;       // the number shown at the attempt's start
    int text = 0;        // the level text played
    int passengers = 0;  // the queue's count: still to board
    int cars = 0;        // on the board (belts included), not parked, not gone
    int garaged = 0;     // still inside garages
    int parked = 0;      // cars in the slots in play
    int slots = 0;       // slots in play (VIP and opened ads slots included)
    double seconds = 0;  // real seconds from the attempt's build to the jam (ShowRevial)
};

/// The jam is over: `outcome` "lost" or "continued", `by` how a continue was paid.
void Loss(const Jam& jam, std::string_view outcome, std::string_view by = {});

/// One step of an offer named as in its events ("SORT", "CONTINUE", "WIN").
void Offer(std::string_view offer, std::string_view step);

}  // namespace PlayRecords
