#include "ui/WinPopupUi.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/MoneyClaimFx.h"
#include "ui/WinConfetti.h"
#include "ui/WinPopup.h"
#include "ui/kit/UiKit.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

const Vec3 kGold{1.0f, 0.78f, 0.2f};
const Vec3 kGoldLight{1.0f, 0.9f, 0.5f};

// Where the meter's arrow turns, from the card's top centre.
const Vec2 kHub{0, 800};
constexpr float kBandInner = 440, kBandOuter = 530, kNeedle = 480;

// The multiplier bands as drawn (degrees, counter-clockwise positive, so the
// positive side is on the left), matching WinPopup::MultiplierForAngle; the
// outer x2 bands are drawn out to the arrow's full swing.
struct Band {
    float from, to;
    int multiplier;
};
const Band kBands[] = {{16, 24, 2},     {9.5f, 16, 3}, {2.5f, 9.5f, 4}, {-4.5f, 2.5f, 5},
                       {-12, -4.5f, 4}, {-19, -12, 3}, {-24, -19, 2}};

Vec3 BandColor(int m) {
    switch (m) {
        case 5:
            return {0.93f, 0.3f, 0.35f};
        case 4:
            return uikit::kOrange;
        case 3:
            return uikit::kGreen;
        default:
            return uikit::kBlue;
    }
}

// A coin as the game draws it: a gold disc with a lighter face.
void Coin(engine::Transform* parent, Vec2 anchor, Vec2 pos, float size) {
    engine::Image* disc = uikit::Image("coin", parent, anchor, pos, {size, size}, kGold, size / 2);
    disc->raycastTarget = false;
    uikit::Image("face", &disc->gameObject()->transform(), {0.5f, 0.5f}, {0, 0},
                 {size * 0.62f, size * 0.62f}, kGoldLight, size * 0.31f)
        ->raycastTarget = false;
}

void Meter(WinPopup* popup, engine::Transform* card) {
    for (const Band& b : kBands) {
        const float mid = (b.from + b.to) * 0.5f;
        const float width = (b.to - b.from) * 3.14159265f / 180.0f * kBandOuter;
        const float height = kBandOuter - kBandInner;
        engine::Image* seg = uikit::Image("band", card, {0.5f, 0}, kHub, {width + 2, height},
                                          BandColor(b.multiplier), 6);
        seg->raycastTarget = false;
        // Pivot at the hub, below the segment: the segment turns about it.
        seg->gameObject()->GetComponent<engine::RectTransform>()->pivot = {0.5f,
                                                                           1 + kBandInner / height};
        seg->transform()->SetLocalRotation(engine::Euler(0, 0, mid));
        const float a = mid * 3.14159265f / 180.0f, r = (kBandInner + kBandOuter) * 0.5f;
        uikit::Text("label", card, {0.5f, 0}, {kHub.x - std::sin(a) * r, kHub.y - std::cos(a) * r},
                    {70, 56}, "x" + std::to_string(b.multiplier), 36, {1, 1, 1});
    }
    engine::Image* needle =
        uikit::Image("arrow", card, {0.5f, 0}, kHub, {26, kNeedle}, uikit::kInk, 13);
    needle->raycastTarget = false;
    needle->gameObject()->GetComponent<engine::RectTransform>()->pivot = {0.5f, 1};
    // A smooth back-and-forth a little past the outer bands (21 and 19
    // degrees), so every multiplier comes up.
    auto* swing = needle->gameObject()->AddComponent<engine::TweenAnimation>();
    swing->property = engine::TweenAnimation::Property::LocalTurnZ;
    swing->from = -23;
    swing->to = 23;
    swing->duration = 0.9f;
    swing->ease = engine::Ease::InOutSine;
    swing->loops = -1;
    swing->loopType = engine::LoopType::Yoyo;
    popup->arrow = needle->transform();
    uikit::Image("hub", card, {0.5f, 0}, kHub, {70, 70}, uikit::kInk, 35)->raycastTarget = false;
}

}  // namespace

WinPopup* BuildWinPopupUi(engine::Transform* canvas, const CoinSO& coins) {
    engine::Transform* card = nullptr;
    SceneObject* root = uikit::Popup("WinPopup", canvas, "LEVEL COMPLETE!", "", &card);
    card->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta = {860, 1290};
    auto* popup = root->AddComponent<WinPopup>();

    // The title on a gold ribbon that names the level won.
    card->Find("title")->gameObject()->SetActive(false);
    engine::Image* ribbon =
        uikit::Image("banner", card, {0.5f, 0}, {0, 100}, {800, 140}, kGold, 46);
    ribbon->raycastTarget = false;
    popup->banner = ribbon->transform();
    popup->bannerText = uikit::Text("text", ribbon->transform(), {0.5f, 0.5f}, {0, 0}, {740, 110},
                                    "LEVEL COMPLETE!", 64, uikit::kInk);

    // The base reward.
    Coin(card, {0.5f, 0}, {-90, 215}, 70);
    popup->rewardText = uikit::Text("rewardText", card, {0.5f, 0}, {30, 215}, {260, 90},
                                    " + " + std::to_string(coins.rewardCoin), 64, uikit::kInk);

    Meter(popup, card);

    // Beside the reward, out of the way of the offer: the game as a replay link.
    popup->shareButton = uikit::Button("shareButton", card, {0.5f, 0}, {300, 215}, {190, 84},
                                       uikit::kBlue, "SHARE", 36);

    // The multiplied sum; the coins burst out of its coin.
    engine::SceneObject* spawn = uikit::Node("moneySpawn", card, {0.5f, 0}, {-110, 880}, {10, 10});
    popup->moneySpawn = &spawn->transform();
    Coin(card, {0.5f, 0}, {-110, 880}, 80);
    popup->rewardBonus =
        uikit::Text("rewardBonus", card, {0.5f, 0}, {40, 880}, {240, 100}, "", 76, uikit::kInk);

    popup->rewardButton =
        uikit::Button("rewardButton", card, {0.5f, 0}, {0, 1025}, {580, 150}, uikit::kGreen, "");
    popup->reward = popup->rewardButton->gameObject();
    popup->bonusText =
        popup->reward->transform().GetChild(0)->gameObject()->GetComponent<engine::Text>();
    popup->bonusText->fontSize = 58;
    // The offer above, what pays for it below: both readable on a phone.
    popup->bonusText->rectTransform()->anchoredPosition.y = -16;
    popup->bonusText->rectTransform()->sizeDelta.y = 100;
    uikit::Text("video", &popup->reward->transform(), {0.5f, 1}, {0, -26}, {440, 46},
                "WATCH A VIDEO", 36, {0.9f, 1, 0.9f});

    popup->noThankButton = uikit::Button("noThankButton", card, {0.5f, 0}, {0, 1175}, {380, 90},
                                         uikit::kGrey, "NO THANKS", 38);
    popup->nothank = popup->noThankButton->gameObject();
    // Held back a moment, then grown from nothing: the video offer is seen first.
    auto* appear = popup->nothank->AddComponent<engine::TweenAnimation>();
    appear->property = engine::TweenAnimation::Property::LocalScale;
    appear->from = 0;
    appear->to = 1;
    appear->delay = 1.2f;
    appear->duration = 0.35f;
    appear->ease = engine::Ease::OutBack;

    // Confetti over the card: paper pieces in the game's bright colours.
    SceneObject* layer = uikit::Node("confetti", &root->transform(), {0, 0}, {0, 0}, {1080, 1920});
    layer->GetComponent<engine::RectTransform>()->SetStretched();
    auto* confetti = layer->AddComponent<WinConfetti>();
    const Vec3 colors[] = {uikit::kRed,  kGold,          uikit::kGreen,
                           uikit::kBlue, uikit::kPurple, uikit::kOrange};
    for (int i = 0; i < 42; ++i) {
        engine::Image* piece = uikit::Image("piece", &layer->transform(), {0, 0}, {0, -1000},
                                            i % 3 == 0 ? Vec2(22, 22) : Vec2(16, 30), colors[i % 6],
                                            i % 3 == 0 ? 11.0f : 3.0f);
        piece->raycastTarget = false;
        confetti->pieces.push_back(piece->rectTransform());
    }
    popup->confetti = confetti;
    return popup;
}

MoneyClaimFx* BuildMoneyClaimFx(engine::Transform* canvas, engine::Transform* coinIcon,
                                WinPopup* popup) {
    engine::Engine::Current().pool().Register("MoneyIcon", [](SceneObject& root) {
        auto* rt = root.AddComponent<engine::RectTransform>();
        rt->SetPinned({0, 0}, {0, 0}, {76, 76});
        rt->pivot = {0.5f, 0.5f};
        auto* disc = root.AddComponent<engine::Image>();
        disc->color = kGold;
        disc->cornerRadius = 38;
        disc->raycastTarget = false;
        uikit::Image("face", &root.transform(), {0.5f, 0.5f}, {0, 0}, {46, 46}, kGoldLight, 23)
            ->raycastTarget = false;
    });
    SceneObject* layer = uikit::Node("MoneyClaimFx", canvas, {0, 0}, {0, 0}, {1080, 1920});
    layer->GetComponent<engine::RectTransform>()->SetStretched();
    auto* fx = layer->AddComponent<MoneyClaimFx>();
    fx->moneyIcon = coinIcon;
    // The reference spawn point sits where the popup's sum coin is drawn
    // (the card is centred on the canvas, whatever its height), the scatter
    // box around it.
    const Vec2 at{-110, -645 + 880};
    const Vec2 mid{0.5f, 0.5f};
    fx->spawnTrans =
        &uikit::Node("spawnTrans", &layer->transform(), mid, at, {10, 10})->transform();
    fx->minRdTrans =
        &uikit::Node("minRdTrans", &layer->transform(), mid, at + Vec2(-170, -150), {10, 10})
             ->transform();
    fx->maxRdTrans =
        &uikit::Node("maxRdTrans", &layer->transform(), mid, at + Vec2(170, 60), {10, 10})
             ->transform();
    popup->moneyClaimFx = fx;
    return fx;
}
