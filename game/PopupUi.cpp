/*
 * Builds the popups of the play scene out of uikit parts. Each builder gets a root object and its
 * inner card from uikit::Popup, then puts buttons and texts on the card. The booster and settings
 * builders add a component to the root and store those parts in its fields, attaching no listeners
 * themselves. The lose, continue and replay builders have no component: their listeners hide the
 * popup where needed and call GameManager or PlayScreen through Instance at the moment of the
 * press.
 */
#include "game/PopupUi.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ConfigAssets.h"
#include "game/GameManager.h"
#include "game/UiKit.h"
#include "ui/BoosterPopup.h"
#include "ui/PlayScreen.h"
#include "ui/SettingPopup.h"

using engine::SceneObject;
using engine::Vec3;
using namespace uikit;

namespace {

// Shared by the three booster popups, which differ only in texts, price and colour. P has to be a
// component with the fields cointButton, coinText and closeButton, or the template does not
// compile.
template <typename P>
P* BoosterPopupUi(const char* name, engine::Transform* canvas, const std::string& title,
                  const std::string& body, int price, Vec3 color) {
    // Filled in by uikit::Popup through the pointer to it. Parts are parented to this card, while
    // the component goes on the root.
    engine::Transform* card = nullptr;
    SceneObject* root = uikit::Popup(name, canvas, title, body, &card);
    P* popup = root->AddComponent<P>();
    popup->cointButton =
        uikit::Button("cointButton", card, {0.5f, 1}, {0, -250}, {560, 140}, color, "");
    // The price is shown in the button's own caption, taken as the first child of the button, so
    // this line depends on uikit::Button putting its text there. The type of popup depends on P,
    // hence the `template` keyword before GetComponent.
    popup->coinText = popup->cointButton->gameObject()
                          ->transform()
                          .GetChild(0)
                          ->gameObject()
                          ->template GetComponent<engine::Text>();
    // Written once, at build time; a price that changes afterwards does not reach this text from
    // here.
    popup->coinText->text = std::to_string(price);
    popup->closeButton =
        uikit::Button("closeButton", card, {0.5f, 1}, {0, -90}, {400, 100}, kGrey, "NO THANKS", 40);
    return popup;
}

// A switch: one button whose caption shows the state, "X ON" or "X OFF".
engine::Button* UiSwitch(const char* name, engine::Transform* card, float y,
                         const std::string& what, SceneObject** on, SceneObject** off) {
    // The button gets an empty caption because the two child texts made below carry the wording.
    engine::Button* b =
        uikit::Button(name, card, {0.5f, 0.5f}, {0, y}, {560, 130}, {0.55f, 0.6f, 0.7f}, "");
    engine::Transform* t = &b->gameObject()->transform();
    // Both captions fill the same 520 by 110 box in the middle of the button, so just one should
    // be active at a time. Their objects go back through `on` and `off` so that the owner can
    // switch between them.
    engine::Text* onText =
        uikit::Text("on", t, {0.5f, 0.5f}, {0, 0}, {520, 110}, what + " ON", 50, {1, 1, 1});
    engine::Text* offText = uikit::Text("off", t, {0.5f, 0.5f}, {0, 0}, {520, 110}, what + " OFF",
                                        50, {0.2f, 0.22f, 0.3f});
    *on = onText->gameObject();
    *off = offText->gameObject();
    return b;
}

}  // namespace

SortPopUp* BuildSortPopUp(engine::Transform* canvas, const CoinSO& coins) {
    return BoosterPopupUi<SortPopUp>("SortPopUp", canvas, "SORT",
                                     "Line the queue up to suit the cars.", coins.sortCoin, kBlue);
}

ShufflePopup* BuildShufflePopup(engine::Transform* canvas, const CoinSO& coins) {
    return BoosterPopupUi<ShufflePopup>("ShufflePopup", canvas, "SHUFFLE",
                                        "Deal the free cars' colours again.", coins.shuffleCoin,
                                        kPurple);
}

VipSlotPopup* BuildVipSlotPopup(engine::Transform* canvas, const CoinSO& coins) {
    return BoosterPopupUi<VipSlotPopup>("VipSlotPopup", canvas, "VIP SLOT",
                                        "A plane lifts the next car you tap.", coins.vipSlotCoin,
                                        kOrange);
}

SettingPopup* BuildSettingPopup(engine::Transform* canvas) {
    engine::Transform* card = nullptr;
    SceneObject* root = uikit::Popup("SettingPopup", canvas, "SETTINGS", "", &card);
    auto* popup = root->AddComponent<SettingPopup>();
    // UiSwitch writes the two caption objects straight into the component's fields, so the
    // component has to be added before this call.
    popup->soundSetting =
        UiSwitch("soundSetting", card, -40, "SOUND", &popup->soundOn, &popup->soundOff);
    popup->hapticSetting =
        UiSwitch("hapticSetting", card, 110, "VIBRATION", &popup->hapticOn, &popup->hapticOff);
    popup->verisonText = uikit::Text("verisonText", card, {0.5f, 1}, {0, -150}, {600, 60}, "", 34,
                                     {0.45f, 0.48f, 0.58f}, false);
    popup->closeButton =
        uikit::Button("closeButton", card, {0.5f, 1}, {0, -70}, {400, 100}, kGreen, "CLOSE", 40);
    return popup;
}

SceneObject* BuildLosePopup(engine::Transform* canvas) {
    engine::Transform* card = nullptr;
    SceneObject* lose =
        uikit::Popup("LosePopup", canvas, "OUT OF SPACE", "Every slot is taken.", &card);
    engine::Button* retry =
        uikit::Button("replayButton", card, {0.5f, 1}, {0, -130}, {500, 140}, kOrange, "TRY AGAIN");
    // The pointer is captured by value, since the local variable is gone by the time the button is
    // pressed. The popup is hidden before the level restarts.
    retry->AddListener([lose] {
        lose->SetActive(false);
        GameManager::Instance->Replay();
    });
    return lose;
}

SceneObject* BuildContinuePopup(engine::Transform* canvas, const CoinSO& coins) {
    engine::Transform* card = nullptr;
    SceneObject* contPopup = uikit::Popup("ContinuePopup", canvas, "CONTINUE?",
                                          "Sort the queue and open one more slot.", &card);
    engine::Button* cont = uikit::Button("continueButton", card, {0.5f, 1}, {0, -250}, {560, 140},
                                         kGreen, "CONTINUE " + std::to_string(coins.revivalCoin));
    engine::Button* noThanks =
        uikit::Button("closeButton", card, {0.5f, 1}, {0, -90}, {400, 100}, kGrey, "NO THANKS", 40);
    // The listener keeps its own copy of the number, so it does not depend on `coins` still
    // existing when the button is pressed. Caption and charge come from the same field and
    // therefore agree.
    int price = coins.revivalCoin;
    cont->AddListener([price] {
        // The continue is granted only from the callback handed to SpendCoin, not straight after
        // the call. This listener does not hide the popup itself.
        GameManager::Instance->SpendCoin(price, [] { GameManager::Instance->ContinueGranted(); });
    });
    // Turning the offer down leads on to the lose popup; this one is hidden first so that the two
    // do not stand on top of each other.
    noThanks->AddListener([contPopup] {
        contPopup->SetActive(false);
        PlayScreen::Instance->ShowLose();
    });
    return contPopup;
}

SceneObject* BuildReplayPopup(engine::Transform* canvas) {
    engine::Transform* card = nullptr;
    SceneObject* replay =
        uikit::Popup("ReplayPopup", canvas, "RESTART?", "Start this level again.", &card);
    uikit::Button("replayButton", card, {0.5f, 1}, {0, -250}, {500, 140}, kOrange, "RESTART")
        ->AddListener([replay] {
            replay->SetActive(false);
            GameManager::Instance->Replay();
        });
    // Closing only hides the popup, without touching the level, unlike the restart button above.
    uikit::Button("closeButton", card, {0.5f, 1}, {0, -90}, {400, 100}, kGrey, "CLOSE", 40)
        ->AddListener([replay] { replay->SetActive(false); });
    return replay;
}
