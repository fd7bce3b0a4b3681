/*
 * Builds the play screen's widgets in code and hands them to PlayScreen by filling its pointer
 * fields. BuildPlayScreenUi puts a Canvas on the screen's own object, then passes that object's
 * transform to each builder as the parent for its widgets. Prices and the win reward come from the
 * catalog's coin table and are turned into label text once, at build time, so a later change to
 * the table does not reach these labels. The buttons of the top bar and the booster row get no
 * listener here; only the win card's button is wired on the spot.
 */
#include "game/PlayScreenUi.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/AssetCatalog.h"
#include "game/GameManager.h"
#include "game/PopupUi.h"
#include "game/UiKit.h"
#include "ui/BoosterPopup.h"
#include "ui/PlayScreen.h"
#include "ui/SettingPopup.h"

using engine::SceneObject;
using namespace uikit;

namespace {

void BuildTopBar(PlayScreen* screen, engine::Transform* c) {
    engine::Image* bar =
        uikit::Image("topBar", c, {0.5f, 0}, {0, 90}, {1000, 130}, {1, 1, 1}, 65, 0.92f);
    bar->raycastTarget = false;
    // "LEVEL 1" here and "0" for the coins are starting texts; the pointers are kept in the screen
    // so the real values can replace them.
    screen->levelText =
        uikit::Text("levelText", c, {0.5f, 0}, {0, 90}, {500, 100}, "LEVEL 1", 60, kInk);
    engine::Image* coinPill =
        uikit::Image("coinPill", c, {1, 0}, {-250, 90}, {240, 84}, {1.0f, 0.93f, 0.7f}, 42);
    coinPill->raycastTarget = false;
    // Icon and amount are children of the pill, not of the canvas root, so their offsets count
    // from the pill and both follow it when it moves.
    uikit::Image("coinIcon", &coinPill->gameObject()->transform(), {0, 0.5f}, {40, 0}, {60, 60},
                 {1.0f, 0.78f, 0.2f}, 30)
        ->raycastTarget = false;
    screen->coinText = uikit::Text("coinText", &coinPill->gameObject()->transform(), {0.5f, 0.5f},
                                   {20, 0}, {160, 70}, "0", 48, kInk);
    screen->replayButton =
        uikit::Button("replayButton", c, {0, 0}, {110, 90}, {110, 110}, kOrange, "↻", 72);
    screen->settingButton = uikit::Button("settingButton", c, {1, 0}, {-90, 90}, {110, 110},
                                          {0.55f, 0.6f, 0.7f}, "⚙", 72);
}

void BuildBoosterButtons(PlayScreen* screen, engine::Transform* c, const CoinSO& coins) {
    // The three boosters sit 330 apart and are 280 wide, which leaves a gap of 50; a wider button
    // needs a new spacing too. A sortCoin of 100 would read "SORT 100".
    screen->sortButton = uikit::Button("sortButton", c, {0.5f, 1}, {-330, -130}, {280, 150}, kBlue,
                                       "SORT " + std::to_string(coins.sortCoin), 46);
    screen->shuffleButton =
        uikit::Button("shuffleButton", c, {0.5f, 1}, {0, -130}, {280, 150}, kPurple,
                      "SHUFFLE " + std::to_string(coins.shuffleCoin), 42);
    screen->vipslotButton = uikit::Button("vipslotButton", c, {0.5f, 1}, {330, -130}, {280, 150},
                                          kOrange, "VIP " + std::to_string(coins.vipSlotCoin), 46);
}

void BuildToast(PlayScreen* screen, engine::Transform* c) {
    engine::Image* toast =
        uikit::Image("noti", c, {0.5f, 0.5f}, {0, -200}, {900, 120}, {0.1f, 0.12f, 0.2f}, 60, 0);
    toast->raycastTarget = false;
    // notiGO and notiImg are the same object seen two ways. The text is its child, so deactivating
    // notiGO hides both.
    screen->notiGO = toast->gameObject();
    screen->notiImg = toast;
    screen->notiText = uikit::Text("text", &toast->gameObject()->transform(), {0.5f, 0.5f}, {0, 0},
                                   {860, 100}, "", 46, {1, 1, 1});
}

// Placeholder until the win popup comes: a card whose button pays the reward
// and starts the next level.
SceneObject* BuildWinCard(engine::Transform* c, const CoinSO& coins) {
    // Filled in by Popup through the last argument; the button below hangs on it, so Popup has to
    // run first.
    engine::Transform* card = nullptr;
    SceneObject* win =
        uikit::Popup("WinPopup", c, "LEVEL COMPLETE!", "Everyone found a ride.", &card);
    engine::Button* next = uikit::Button("nextButton", card, {0.5f, 1}, {0, -130}, {500, 140},
                                         kGreen, "+" + std::to_string(coins.rewardCoin) + "  NEXT");
    // Copied to a plain int because the listener runs long after the coins reference has gone out
    // of scope. Label and payout therefore agree: a rewardCoin of 50 shows "+50  NEXT" and pays
    // 50.
    int reward = coins.rewardCoin;
    // GameManager::Instance is looked up at the press, not at build time, so it must be set by
    // then. The reward is added before LevelUp moves on.
    next->AddListener([win, reward] {
        win->SetActive(false);
        GameManager::Instance->AddCoin(reward);
        GameManager::Instance->LevelUp();
    });
    return win;
}

}  // namespace

void BuildPlayScreenUi(PlayScreen* screen, const AssetCatalog& assets) {
    SceneObject* root = screen->gameObject();
    root->AddComponent<engine::Canvas>();
    engine::Transform* c = &root->transform();
    const CoinSO& coins = assets.coins;

    BuildTopBar(screen, c);
    BuildBoosterButtons(screen, c, coins);

    screen->sortPopUp = BuildSortPopUp(c, coins);
    screen->shufflePopup = BuildShufflePopup(c, coins);
    screen->vipSlotPopup = BuildVipSlotPopup(c, coins);
    screen->settingPopup = BuildSettingPopup(c);

    BuildToast(screen, c);

    screen->winPopup = BuildWinCard(c, coins);
    screen->losePopup = BuildLosePopup(c);
    screen->continuePopup = BuildContinuePopup(c, coins);
    screen->replayPopup = BuildReplayPopup(c);
}
