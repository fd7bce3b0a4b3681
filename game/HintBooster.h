#pragma once
// The hint booster: at a quiet moment it reads the rules model of the board
// (game/PlayRules) and asks the solver for a next tap, a bounded number of
// positions each frame so no frame waits on it. Bought, the hint shows the
// car: it pulses and the pointing hand points at it until the player's next
// press anywhere.
//
// The answer is one of: a car proven to lead to a win; no winning line from
// here, with the booster that would help (an extra slot, the VIP plane or
// Shuffle), and nothing is charged; or, when the search reaches its limit,
// the safest car it knows (never one whose tap loses at once), labelled a
// guess.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TweenSystem.h"
#include "game/GamePlayScene.h"
#include "rules/Hint.h"

class Car;

class HintBooster : public engine::Component {
  public:
    /// Set in Awake, cleared in OnDestroy; null in tests that build no scene.
    static HintBooster* Instance;

    /// Positions the search visits in one frame, and in all.
    static constexpr long kPositionsPerFrame = 4000;
    static constexpr long kPositionLimit = 150000;
    /// This game's share of a frame, in positions: kPositionsPerFrame unless
    /// the platform lowers it before play (the page's WebAssembly is slower).
    long positionsPerFrame = kPositionsPerFrame;

    enum class Phase { Idle, Searching, Ready, Showing };
    // ---- Set by the scene builder. ----
    GamePlay play;

    // ---- One hint: Begin resets them. ----
    Phase phase = Phase::Idle;
    rules::Hint::Kind kind = rules::Hint::Kind::Searching;
    int car = -1;         // the hinted car, an index of the level's car list; -1 for none
    std::string helps;    // with no winning line: the booster that would help
    std::string message;  // what the popup says of the answer

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    void Update() override;

    /// Starts a search from the board as it stands; false (and a toast) when
    /// cars are still moving or the level is over.
    bool Begin();
    /// Runs the search to its end now (the driver's `hint` command).
    void Finish();
    /// Shows the answer on the board; false when there is nothing to show
    /// (no winning line, or the search is still running). `byPress`: called
    /// from the press that bought it, which must not end it.
    bool Show(bool byPress = true);
    /// Drops the hint: the search stops, the car stops pulsing, the hand goes.
    void Cancel();
    /// A hint that can be paid for: a car was found.
    bool HasCar() const { return phase == Phase::Ready && car >= 0; }
    bool proven() const { return kind == rules::Hint::Kind::Proven; }

  private:
    void Settle();
    void StopShowing();

    rules::HintSearch search_;
    rules::Puzzle extra_;  // the board with one slot more, asked when nothing wins
    rules::Board extraBoard_;
    bool tryingExtra_ = false;
    std::vector<int> carIndex_;
    Car* shown_ = nullptr;
    engine::Vec3 shownScale_{1};
    engine::TweenRef pulse_;
    int shownFrame_ = -1;
    int frame_ = 0;
};
