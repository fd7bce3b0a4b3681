/*
 * Works out which features a level contains, which of them the player has not seen, and steps
 * through a card for each. FeaturesOf gives a bit mask, OfferFor removes the stored bits and
 * queues the rest, and Next drops the front entry until the queue is empty. ShowAgain fills the
 * same queue from the stored mask, so both routes share ShowCard and the page count in total_.
 */
#include "ui/IntroCards.h"

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/LevelData.h"
#include "game/PrefKeys.h"

namespace {
struct CardText {
    const char* name;
    const char* title;
    const char* body;
};
// Indexed by the Feature enum, so the rows must keep its order, from Garage at 0 to Diagonal at 5.
const CardText kCards[IntroCards::kFeatureCount] = {
    {"garage", "GARAGE", "A garage lets out one car at a time; its number says how many are left."},
    {"belt", "CONVEYOR BELT", "The belt carries its cars round:\ntap one as it comes free."},
    {"mystery", "MYSTERY CARS",
     "A car with a question mark shows its colour once the car in front of it has gone."},
    {"seat6", "SIX SEATS", "This bus takes six passengers\nof its colour before it drives off."},
    {"seat10", "TEN SEATS", "This coach takes ten passengers\nof its colour before it drives off."},
    {"diagonal", "AT AN ANGLE",
     "Some cars stand at an angle: they drive off the way their arrow points."},
};
}  // namespace

void IntroCards::Awake() {
    if (closeButton) closeButton->AddListener([this] { Next(); });
}

std::string_view IntroCards::Name(int feature) {
    // An out-of-range number, such as the -1 from shownFeature, gives an empty name.
    return feature >= 0 && feature < kFeatureCount ? kCards[feature].name : "";
}

std::uint32_t IntroCards::FeaturesOf(const LevelDataAtrribute& level, const GameManager& game) {
    std::uint32_t bits = 0;
    auto size = [&](int key) {
        auto it = game._carSizeDictionary.find(key);
        if (it == game._carSizeDictionary.end()) return;
        if (it->second == "Seat6") bits |= 1u << Seat6;
        if (it->second == "Seat10") bits |= 1u << Seat10;
    };
    if (!level.GarageInfo.empty()) bits |= 1u << Garage;
    if (!level.ConveyorBeltInfo.empty()) bits |= 1u << Belt;
    for (const CarAtrributeJson& c : level.CarInfo) {
        size(c.carSize);
        if (c.isMysteryCar) bits |= 1u << Mystery;
        auto it = game._carDirectionDictionary.find(c.carDirection);
        if (it != game._carDirectionDictionary.end()) {
            // Distance past a multiple of 90: a heading of 45 gives 45 and sets the bit, 180 gives
            // 0, and 89.8 still counts as straight through the half degree of slack.
            const float off = std::fmod(std::fabs(it->second.y), 90.0f);
            if (off > 0.5f && off < 89.5f) bits |= 1u << Diagonal;
        }
    }
    // The leading :: picks the level data's struct; plain Garage here is the enum value.
    for (const ::Garage& g : level.GarageInfo)
        for (const CarInGarage& c : g.cars) size(c.carSize);
    for (const ConveyorBelt& b : level.ConveyorBeltInfo)
        for (const CarInGarage& c : b.cars) size(c.carSize);
    return bits;
}

void IntroCards::OfferFor(std::uint32_t features) {
    if (!autoShow) return;
    const std::uint32_t seen = std::uint32_t(engine::Prefs::GetInt(PrefKeys::introSeen));
    // With features 0b101 and seen 0b001, fresh is 0b100, so only Mystery is queued.
    const std::uint32_t fresh = features & ~seen;
    if (fresh == 0) return;
    // Stored at once: a card is shown once, even if the game is left on it.
    engine::Prefs::SetInt(PrefKeys::introSeen, int(seen | fresh));
    // While a card is open, new ones join the end of its queue and the page total grows; otherwise
    // old entries are dropped and the count starts afresh.
    const bool open = gameObject()->activeSelf();
    if (!open) queue_.clear();
    int added = 0;
    for (int f = 0; f < kFeatureCount; ++f)
        if (fresh & (1u << f)) {
            queue_.push_back(f);
            ++added;
        }
    total_ = open ? total_ + added : added;
    if (!open) ShowCard();
}

void IntroCards::ShowAgain() {
    const std::uint32_t seen = std::uint32_t(engine::Prefs::GetInt(PrefKeys::introSeen));
    queue_.clear();
    for (int f = 0; f < kFeatureCount; ++f)
        if (seen == 0 || (seen & (1u << f))) queue_.push_back(f);
    total_ = int(queue_.size());
    ShowCard();
}

int IntroCards::shownFeature() const {
    return gameObject()->activeSelf() && !queue_.empty() ? queue_.front() : -1;
}

void IntroCards::ShowCard() {
    if (queue_.empty()) return;
    const int f = queue_.front();
    if (titleText) titleText->text = kCards[f].title;
    if (bodyText) bodyText->text = kCards[f].body;
    for (int i = 0; i < kFeatureCount; ++i)
        if (pictures[i]) pictures[i]->SetActive(i == f);
    if (pageText) {
        // The card on show is still in the queue, hence the + 1: of 3 cards with 2 left, the page
        // is 3 - 2 + 1 = 2.
        const int page = total_ - int(queue_.size()) + 1;
        pageText->text =
            total_ > 1 ? std::to_string(page) + " / " + std::to_string(total_) : std::string();
    }
    Show();
}

void IntroCards::Next() {
    if (!queue_.empty()) queue_.erase(queue_.begin());
    if (queue_.empty()) {
        Hide();
        return;
    }
    ShowCard();
}
