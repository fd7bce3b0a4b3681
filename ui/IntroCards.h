#pragma once
// Intro cards: the first time a level brings something new (a garage, a
// belt, a mystery car, a six- or ten-seater, cars at an angle) a card with a
// picture and one sentence shows before the level starts, the clock stopped
// so the queue waits. Each card shows once for the player (stored under
// "introSeen", a bit per card); the settings popup can show them again. Each
// card holds the clock's pause under its popup's name, like any modal popup,
// so one opened over the settings leaves their pause in place.
//
// Cards offer themselves only when `autoShow` is set: the window and the
// page set it for the player's own profile; the headless driver, replays
// and throwaway profiles leave it off, so scripts and recordings play as
// recorded (the driver's --intro-cards turns it on).
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/PopupBase.h"

namespace engine {
class Button;
class Text;
class SceneObject;
}  // namespace engine
struct LevelDataAtrribute;
class GameManager;

class IntroCards : public PopupBase {
  public:
    enum Feature : int { Garage, Belt, Mystery, Seat6, Seat10, Diagonal, kFeatureCount };

    // ---- Built by BuildIntroCards (ui/IntroCardsUi), never written after. ----
    engine::Button* closeButton = nullptr;  // "GOT IT": the next card, or back to play
    engine::Text* titleText = nullptr;
    engine::Text* bodyText = nullptr;
    engine::Text* pageText = nullptr;  // "1 / 2" when more than one card is queued
    engine::SceneObject* pictures[kFeatureCount] = {};

    /// Set by whoever builds the game for a player (see the header comment); one run.
    bool autoShow = false;

    /// Wires the button (at the first showing: the card is reached through
    /// PlayScreen::introCards, not an instance of its own).
    void Awake() override;

    /// The level just built brings `features` (a bit per Feature): queue the
    /// cards not yet seen and show the first, storing them as seen. Nothing
    /// without autoShow.
    void OfferFor(std::uint32_t features);
    /// Every card seen so far (all of them when none is), from the settings.
    void ShowAgain();
    /// The card on show, or -1.
    int shownFeature() const;
    /// The bits of the ideas a level brings: garages, belts, mystery cars,
    /// six- and ten-seaters (board, garage and belt cars) and a board car
    /// whose heading is not a multiple of 90 degrees. The controller's size and
    /// direction tables say which keys those are.
    static std::uint32_t FeaturesOf(const LevelDataAtrribute& level, const GameManager& game);
    /// "garage", "belt", "mystery", "seat6", "seat10", "diagonal".
    static std::string_view Name(int feature);

  private:
    void ShowCard();
    void Next();
    std::vector<int> queue_;  // cards still to show, the one on show first
    int total_ = 0;           // cards in this run of cards, for the page line
};
