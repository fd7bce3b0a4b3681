/*
 * Lays out the popups of the play scene and hands each popup component its buttons and texts. Each
 * builder starts with Card, which gives the root object that carries the component and the card
 * that holds the contents; OfferUi adds the layout shared by the sort, shuffle, hint and VIP
 * offers. The VIP and rating builders also add the listeners; the others only store the button
 * pointers, which ParkingPopup, for one, wires in its OnEnable.
 */
#include "ui/PopupUi.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ConfigAssets.h"
#include "ui/ContinuePopup.h"
#include "ui/HintPopup.h"
#include "ui/LosePopup.h"
#include "ui/ParkingPopup.h"
#include "ui/RateGame.h"
#include "ui/ReplayPopup.h"
#include "ui/SettingPopup.h"
#include "ui/ShufflePopup.h"
#include "ui/SortPopUp.h"
#include "ui/VipSlotPopup.h"
#include "ui/kit/UiKit.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using namespace uikit;

namespace {

// Card layout, from the card's top edge: title 110, body 260, then the
// buttons. Cards stay within y 600..1320 of the screen, so the toast (below
// them) never covers a title.
constexpr Vec2 kTop{0.5f, 0};
constexpr float kButtonsY = 470;
constexpr Vec2 kPayButton{340, 150};
constexpr float kOfferHeight = 640;

// Gives back two objects: the returned root, on which the builder puts the popup component, and
// through `card` the panel its buttons and texts go on. `name` is also the key of the pause that
// PopupBase::Show holds, so each popup needs its own.
SceneObject* Card(const char* name, engine::Transform* canvas, const std::string& title,
                  const std::string& body, float height, engine::Transform** card) {
    SceneObject* root = uikit::Popup(name, canvas, title, body, card);
    (*card)->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta = {820, height};
    return root;
}

// The coin-or-video offer: a price button on the left, a video button on the right.
template <typename P>
P* OfferUi(const char* name, engine::Transform* canvas, const std::string& title,
           const std::string& body, int price, Vec3 color) {
    engine::Transform* card = nullptr;
    // P must have cointButton, coinText, adsButton and closeButton members, which are filled in by
    // name below. Card has to run first: `card` is null until it returns, and the buttons are
    // built under it.
    P* popup = Card(name, canvas, title, body, kOfferHeight, &card)->template AddComponent<P>();
    popup->cointButton = uikit::PriceButton("cointButton", card, kTop, {-190, kButtonsY},
                                            kPayButton, color, price, &popup->coinText);
    popup->adsButton =
        uikit::VideoButton("adsButton", card, kTop, {190, kButtonsY}, kPayButton, kGreen, "FREE");
    popup->closeButton = uikit::CloseCross("closeButton", card);
    return popup;
}

// A switch: a row naming the setting, with a pill on the right that shows
// the state by picture and colour: green with the knob right ("on"), grey
// with the knob left ("off").
engine::Button* Switch(const char* name, engine::Transform* card, float y, const std::string& what,
                       SceneObject** on, SceneObject** off) {
    // The whole row is the button; the pill and its knob have raycastTarget off, so a press on
    // them still reaches it.
    engine::Button* row =
        uikit::Button(name, card, kTop, {0, y}, {700, 130}, {0.94f, 0.95f, 0.97f}, "");
    engine::Transform* t = &row->gameObject()->transform();
    uikit::Text("what", t, {0, 0.5f}, {200, 0}, {340, 100}, what, 50, kInk);
    // Both pills are built at the same spot and left active; the caller gets them through `on` and
    // `off` to show one at a time. The word sits opposite the knob: knobX 52 puts it at -46.8, and
    // -52 at 46.8.
    auto pill = [&](const char* state, Vec3 color, float knobX, const char* word, Vec3 ink) {
        engine::Image* p = uikit::Image(state, t, {1, 0.5f}, {-130, 0}, {200, 90}, color, 45);
        p->raycastTarget = false;
        engine::Transform* pt = &p->gameObject()->transform();
        uikit::Image("knob", pt, {0.5f, 0.5f}, {knobX, 0}, {74, 74}, {1, 1, 1}, 37)->raycastTarget =
            false;
        uikit::Text("state", pt, {0.5f, 0.5f}, {-knobX * 0.9f, 0}, {100, 80}, word, 36, ink);
        return p->gameObject();
    };
    *on = pill("on", kGreen, 52, "ON", {1, 1, 1});
    *off = pill("off", {0.72f, 0.74f, 0.8f}, -52, "OFF", {0.35f, 0.38f, 0.48f});
    return row;
}

}  // namespace

SortPopUp* BuildSortPopUp(engine::Transform* canvas, const CoinSO& coins) {
    return OfferUi<SortPopUp>("SortPopUp", canvas, "SORT", "Line the queue up to suit the cars.",
                              coins.sortCoin, kBlue);
}

ShufflePopup* BuildShufflePopup(engine::Transform* canvas, const CoinSO& coins) {
    return OfferUi<ShufflePopup>("ShufflePopup", canvas, "SHUFFLE",
                                 "Deal the free cars' colours again.", coins.shuffleCoin, kPurple);
}

HintPopup* BuildHintPopup(engine::Transform* canvas, const CoinSO& coins) {
    HintPopup* popup = OfferUi<HintPopup>("HintPopup", canvas, "HINT",
                                          "Looking for a winning line...", coins.hintCoin, kGreen);
    // Card hands out only the root and the card, so the body text is looked up by path. If the
    // objects on that path are renamed, bodyText is not assigned here.
    if (engine::Transform* body = popup->gameObject()->transform().Find("card/body"))
        popup->bodyText = body->gameObject()->GetComponent<engine::Text>();
    return popup;
}

VipSlotPopup* BuildVipSlotPopup(engine::Transform* canvas, const CoinSO& coins) {
    VipSlotPopup* popup =
        OfferUi<VipSlotPopup>("VipSlotPopup", canvas, "VIP SLOT",
                              "A plane lifts the next car you tap.", coins.vipSlotCoin, kOrange);
    // The lambdas hold a bare pointer, so the popup must live as long as its buttons can be
    // pressed.
    popup->adsButton->AddListener([popup] { popup->AdsVipSlot(); });
    popup->cointButton->AddListener([popup] { popup->BuyVipSlotCoin(); });
    popup->closeButton->AddListener([popup] { popup->Close(); });
    return popup;
}

ParkingPopup* BuildParkingPopup(engine::Transform* canvas) {
    engine::Transform* card = nullptr;
    auto* popup = Card("ParkingPopup", canvas, "EXTRA SLOT", "Open one more parking space.",
                       kOfferHeight, &card)
                      ->AddComponent<ParkingPopup>();
    // Both pointers must be set before the popup first becomes active: ParkingPopup::OnEnable
    // wires them once, and a button still null at that moment would never get its listener.
    // Building under an inactive screen object keeps that order.
    popup->adsSlot =
        uikit::VideoButton("adsSlot", card, kTop, {0, kButtonsY}, {480, 150}, kGreen, "UNLOCK");
    popup->closeButton = uikit::CloseCross("closeButton", card);
    return popup;
}

ContinuePopup* BuildContinuePopup(engine::Transform* canvas, const CoinSO& coins) {
    engine::Transform* card = nullptr;
    auto* popup = Card("ContinuePopup", canvas, "CONTINUE?",
                       "Sort the queue and open one more slot.", kOfferHeight, &card)
                      ->AddComponent<ContinuePopup>();
    // The same layout as OfferUi, written out because this popup's price button is goldButton,
    // where the template fills cointButton.
    popup->goldButton = uikit::PriceButton("goldButton", card, kTop, {-190, kButtonsY}, kPayButton,
                                           kOrange, coins.revivalCoin, &popup->coinText);
    popup->adsButton =
        uikit::VideoButton("adsButton", card, kTop, {190, kButtonsY}, kPayButton, kGreen, "FREE");
    popup->closeButton = uikit::CloseCross("closeButton", card);
    return popup;
}

LosePopup* BuildLosePopup(engine::Transform* canvas) {
    engine::Transform* card = nullptr;
    auto* popup =
        Card("LosePopup", canvas, "OUT OF SPACE", "Every slot is taken.", kOfferHeight, &card)
            ->AddComponent<LosePopup>();
    // No close cross here, unlike the other cards: trying again is the one press this popup
    // offers.
    popup->replayButton = uikit::Button("replayButton", card, kTop, {0, kButtonsY}, {500, 150},
                                        kOrange, "TRY AGAIN", 52);
    return popup;
}

ReplayPopup* BuildReplayPopup(engine::Transform* canvas) {
    engine::Transform* card = nullptr;
    auto* popup =
        Card("ReplayPopup", canvas, "RESTART?", "Start this level again.", kOfferHeight, &card)
            ->AddComponent<ReplayPopup>();
    popup->replayButton = uikit::Button("replayButton", card, kTop, {0, kButtonsY}, {500, 150},
                                        kOrange, "RESTART", 52);
    popup->closeButton = uikit::CloseCross("closeButton", card);
    return popup;
}

SettingPopup* BuildSettingPopup(engine::Transform* canvas) {
    engine::Transform* card = nullptr;
    // Taller than the offers, 930 against 640, to hold three switches, the privacy button and the
    // version line. The body is empty because the first switch takes its place, at 250; the rows
    // step by 150 and are 130 tall, which leaves 20 between them.
    auto* popup =
        Card("SettingPopup", canvas, "SETTINGS", "", 930, &card)->AddComponent<SettingPopup>();
    popup->soundSetting =
        Switch("soundSetting", card, 250, "SOUND", &popup->soundOn, &popup->soundOff);
    popup->hapticSetting =
        Switch("hapticSetting", card, 400, "VIBRATION", &popup->hapticOn, &popup->hapticOff);
    popup->symbolSetting =
        Switch("symbolSetting", card, 550, "SYMBOLS", &popup->symbolOn, &popup->symbolOff);
    popup->privacyButton =
        uikit::Button("privacyButton", card, kTop, {0, 710}, {400, 110}, kBlue, "PRIVACY", 44);
    popup->verisonText = uikit::Text("verisonText", card, kTop, {0, 840}, {600, 60}, "", 42,
                                     {0.45f, 0.48f, 0.58f}, false);
    popup->closeButton = uikit::CloseCross("closeButton", card);
    return popup;
}

RateGame* BuildRateGame(engine::Transform* canvas) {
    engine::Transform* card = nullptr;
    auto* rate = Card("RateGame", canvas, "ENJOYING IT?", "Tell us with a few stars.", 720, &card)
                     ->AddComponent<RateGame>();
    for (int i = 0; i < 5; ++i) {
        const std::string name = "star" + std::to_string(i);
        // Centred on the middle star: i = 0 gives x -280, 2 gives 0 and 4 gives 280. A step of 140
        // against a width of 130 leaves 10 between neighbours.
        engine::Button* star = uikit::Button(name.c_str(), card, kTop, {(i - 2) * 140.0f, 410},
                                             {130, 130}, {1, 1, 1}, "");
        star->gameObject()->GetComponent<engine::Image>()->SetAlpha(0);  // takes presses unseen
        engine::Transform* t = &star->gameObject()->transform();
        // The grey star goes in first and a gold one of the same size over it, so hiding the gold
        // one uncovers the grey.
        uikit::Text("unlit", t, {0.5f, 0.5f}, {0, 0}, {110, 120}, "★", 110, {0.84f, 0.86f, 0.9f});
        // Pushed in loop order, so starts[i] is the gold star of the button that calls Rate(i),
        // with i from 0 to 4.
        rate->starts.push_back(
            uikit::Text("lit", t, {0.5f, 0.5f}, {0, 0}, {110, 120}, "★", 110, kGold)->gameObject());
        star->AddListener([rate, i] { rate->Rate(i); });
    }
    // OK and RATE share one position. Both objects are handed to RateGame below, so it can switch
    // between them; nothing here hides either.
    engine::Button* ok =
        uikit::Button("buttonOK", card, kTop, {0, 590}, {420, 130}, kGreen, "OK", 52);
    ok->AddListener([rate] { rate->ButtonOk(); });
    engine::Button* store =
        uikit::Button("buttonRate", card, kTop, {0, 590}, {420, 130}, kOrange, "RATE", 52);
    uikit::Pulse(store);
    store->AddListener([rate] { rate->ButtonRate(); });
    rate->buttonOK = ok->gameObject();
    rate->buttonRate = store->gameObject();
    uikit::CloseCross("closeButton", card)->AddListener([rate] { rate->ButtonClose(); });
    return rate;
}
