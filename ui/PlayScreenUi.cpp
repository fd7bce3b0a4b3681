#include "ui/PlayScreenUi.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/AssetCatalog.h"
#include "game/GameManager.h"
#include "ui/PlayScreen.h"
#include "ui/PopupUi.h"
#include "ui/RateGame.h"
#include "ui/VipOverlayUi.h"
#include "ui/WinPopupUi.h"
#include "ui/kit/UiKit.h"

using engine::SceneObject;
using engine::Vec3;
using namespace uikit;

namespace {

// Returns the coin icon, where the win's coins land.
engine::Transform* BuildTopBar(PlayScreen* screen, engine::Transform* c) {
    // Left to right, clear of each other at any length: replay, the level
    // (up to "LEVEL 9999"), the balance (up to nine digits), settings.
    engine::Image* bar =
        uikit::Image("topBar", c, {0.5f, 0}, {0, 90}, {1000, 130}, {1, 1, 1}, 65, 0.92f);
    bar->raycastTarget = false;
    screen->levelText =
        uikit::Text("levelText", c, {0.5f, 0}, {-45, 90}, {300, 100}, "LEVEL 1", 60, kInk);
    engine::Image* coinPill =
        uikit::Image("coinPill", c, {1, 0}, {-290, 90}, {260, 84}, {1.0f, 0.93f, 0.7f}, 42);
    coinPill->raycastTarget = false;
    engine::Image* coinIcon =
        uikit::CoinIcon(&coinPill->gameObject()->transform(), {0, 0.5f}, {40, 0}, 60);
    // Right of the icon; a nine-digit balance shrinks to stay inside the pill.
    screen->coinText = uikit::Text("coinText", &coinPill->gameObject()->transform(), {0, 0.5f},
                                   {163, 0}, {166, 70}, "0", 48, kInk);
    screen->replayButton =
        uikit::Button("replayButton", c, {0, 0}, {110, 90}, {110, 110}, kOrange, "↻", 72);
    screen->settingButton = uikit::Button("settingButton", c, {1, 0}, {-90, 90}, {110, 110},
                                          {0.55f, 0.6f, 0.7f}, "⚙", 72);
    for (engine::Component* part : {static_cast<engine::Component*>(bar), static_cast<engine::Component*>(screen->levelText), static_cast<engine::Component*>(coinPill), static_cast<engine::Component*>(screen->replayButton), static_cast<engine::Component*>(screen->settingButton)})
        InSafeArea(part);
    return coinIcon->transform();
}

// A booster button: its name over a coin icon and the price.
engine::Button* BoosterButton(const char* name, engine::Transform* c, float x, Vec3 color,
                              const std::string& what, int price) {
    engine::Button* b = uikit::Button(name, c, {0.5f, 1}, {x, -130}, {240, 150}, color, "");
    InSafeArea(b);
    engine::Transform* t = &b->gameObject()->transform();
    uikit::Text("what", t, {0.5f, 0.5f}, {0, -30}, {220, 60}, what, 44, {1, 1, 1});
    uikit::CoinIcon(t, {0.5f, 0.5f}, {-50, 35}, 44);
    uikit::Text("price", t, {0.5f, 0.5f}, {30, 35}, {130, 50}, std::to_string(price), 40,
                {1, 1, 1});
    return b;
}

void BuildBoosterButtons(PlayScreen* screen, engine::Transform* c, const CoinSO& coins) {
    screen->sortButton = BoosterButton("sortButton", c, -390, kBlue, "SORT", coins.sortCoin);
    screen->shuffleButton =
        BoosterButton("shuffleButton", c, -130, kPurple, "SHUFFLE", coins.shuffleCoin);
    screen->vipslotButton =
        BoosterButton("vipslotButton", c, 130, kOrange, "VIP", coins.vipSlotCoin);
    screen->hintButton = BoosterButton("hintButton", c, 390, kGreen, "HINT", coins.hintCoin);
}

// The toast has a canvas of its own above the screen's, so it shows over
// every popup; it sits below the cards, so it never covers a popup's title.
void BuildToast(PlayScreen* screen) {
    SceneObject* layer = screen->gameObject()->scene().CreateObject("Toast", nullptr);
    layer->AddComponent<engine::Canvas>()->sortOrder = 10;
    engine::Transform* c = &layer->transform();
    // Just above the booster row, wherever the screen's bottom is.
    engine::Image* toast =
        uikit::Image("noti", c, {0.5f, 1}, {0, -440}, {900, 120}, {0.1f, 0.12f, 0.2f}, 60, 0);
    toast->raycastTarget = false;
    InSafeArea(toast);
    screen->notiGO = toast->gameObject();
    screen->notiImg = toast;
    screen->notiText = uikit::Text("text", &toast->gameObject()->transform(), {0.5f, 0.5f}, {0, 0},
                                   {840, 100}, "", 46, {1, 1, 1});
}

}  // namespace

void BuildPlayScreenUi(PlayScreen* screen, const AssetCatalog& assets) {
    SceneObject* root = screen->gameObject();
    root->AddComponent<engine::Canvas>();
    engine::Transform* c = &root->transform();
    const CoinSO& coins = assets.coins;

    engine::Transform* coinIcon = BuildTopBar(screen, c);
    BuildBoosterButtons(screen, c, coins);
    // Over the HUD, under every popup.
    BuildVipOverlay(c);

    // Back to front: the modal offers, then the end-of-level popups, then
    // the rating popup, which opens together with the win popup.
    screen->sortPopUp = BuildSortPopUp(c, coins);
    screen->shufflePopup = BuildShufflePopup(c, coins);
    screen->vipSlotPopup = BuildVipSlotPopup(c, coins);
    screen->hintPopup = BuildHintPopup(c, coins);
    screen->parkingPopup = BuildParkingPopup(c);
    screen->settingPopup = BuildSettingPopup(c);
    screen->winPopup = BuildWinPopupUi(c, coins);
    screen->losePopup = BuildLosePopup(c);
    screen->continuePopup = BuildContinuePopup(c, coins);
    // Above the continue and lose popups: opened before a loss is offered,
    // it stays in front of the offer that comes up behind it.
    screen->replayPopup = BuildReplayPopup(c);
    screen->popupRate = BuildRateGame(c)->gameObject();

    // Over every popup, so the coins fly in front of them.
    BuildMoneyClaimFx(c, coinIcon, screen->winPopup);

    BuildToast(screen);
}
