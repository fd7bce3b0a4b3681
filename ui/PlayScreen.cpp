/*
 * Answers the HUD's buttons, posts toasts and brings up the popups of the play scene. Start puts a
 * listener on each button; a booster or settings press first asks BoostersClosed or LevelOver,
 * which look at the end popups' active state, then shows its popup and logs the opening. ShowLose,
 * ShowConinue and ShowWin call CloseOffers before showing theirs, so the pauses held by open
 * offers are released first.
 */
#include "ui/PlayScreen.h"

#include <initializer_list>

#include "engine/core/Engine.h"
#include "engine/core/TweenSystem.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/GameManager.h"
#include "game/HintBooster.h"
#include "game/PrefKeys.h"
#include "parking/PassengerManager.h"
#include "services/Analytics.h"
#include "services/PlayRecords.h"
#include "services/StringData.h"
#include "ui/ContinuePopup.h"
#include "ui/HintPopup.h"
#include "ui/LosePopup.h"
#include "ui/ParkingPopup.h"
#include "ui/ReplayPopup.h"
#include "ui/SettingPopup.h"
#include "ui/ShufflePopup.h"
#include "ui/SortPopUp.h"
#include "ui/VipSlotPopup.h"
#include "ui/WinPopup.h"
#include "ui/sound/AudioAssistan.h"

PlayScreen* PlayScreen::Instance = nullptr;

namespace {
// For the popups opened here by plain activation (lose, continue, replay). PopupBase::Show plays
// this shot itself, so calling both would play it twice.
void PopupSound() {
    if (AudioAssistan* a = AudioAssistan::Instance) a->Shot(a->popupShow, 1);
}
// Adds to what the button has: its press effect listens on it too.
void Wire(engine::Button* b, std::function<void()> fn) {
    if (b) b->AddListener(std::move(fn));
}
}  // namespace

void PlayScreen::Start() {
    Wire(sortButton, [this] {
        if (BoostersClosed()) return;
        if (sortPopUp) sortPopUp->Show();
        PlayRecords::Offer("SORT", "opened");
        Analytics::LogEvent(StringData::BUTTON_SORT_OPEN);
    });
    Wire(shuffleButton, [this] {
        if (BoostersClosed()) return;
        if (shufflePopup) shufflePopup->Show();
        PlayRecords::Offer("SHUFFLE", "opened");
        Analytics::LogEvent(StringData::BUTTON_SHUFFLE_OPEN);
    });
    Wire(vipslotButton, [this] {
        if (BoostersClosed()) return;
        if (vipSlotPopup) vipSlotPopup->Show();
        PlayRecords::Offer("VIPSLOT", "opened");
        Analytics::LogEvent(StringData::BUTTON_VIPSLOT_OPEN);
    });
    // The hint opens only on a board at rest: its search reads the board as it stands.
    Wire(hintButton, [this] {
        if (BoostersClosed()) return;
        // Begin() is asked last, once the popup is known to exist; when it refuses, the press ends
        // with nothing shown, recorded or logged.
        if (!hintPopup || !HintBooster::Instance || !HintBooster::Instance->Begin()) return;
        hintPopup->Show();
        PlayRecords::Offer("HINT", "opened");
        Analytics::LogEvent(StringData::BUTTON_HINT_OPEN);
    });
    Wire(replayButton, [this] {
        if (replayPopup) replayPopup->gameObject()->SetActive(true);
        PopupSound();
        Analytics::LogEvent(StringData::BUTTON_REPLAY_OPEN);
    });
    Wire(settingButton, [this] {
        // LevelOver() rather than BoostersClosed(): between the win and its popup the settings
        // still open, while the boosters are already shut.
        if (LevelOver()) return;
        if (settingPopup) settingPopup->ShowSetting();
        Analytics::LogEvent(StringData::BUTTON_SETTING_OPEN);
    });
    if (notiGO) notiGO->SetActive(false);
    if (notiImg) notiImg->SetAlpha(0);
    if (notiText) notiText->SetAlpha(0);
}

void PlayScreen::ShowNoti(std::string_view noti) {
    // Told before the null checks, so a screen built without the toast's objects still reports the
    // toast.
    if (toastSink) toastSink(noti);
    if (!notiGO || !notiImg || !notiText) return;
    engine::Tweens::Kill(notiImg);
    engine::Tweens::Kill(notiText);
    notiImg->SetAlpha(0);
    notiText->SetAlpha(0);
    notiGO->SetActive(true);
    notiText->text.assign(noti);  // the text's buffer is reused: a toast builds no string
    // The kills above end a toast still showing: its run wakes on false and stops.
    if (notiGO->activeInHierarchy()) notiImg->StartSequence(RunToast());
}

// Image and text fade side by side with equal times, so awaiting the text's tween alone times
// both. Unscaled, because a popup holding a pause would otherwise freeze the toast half way. A
// full run takes 0.2 + 0.5 + 0.5 = 1.2 s.
engine::Routine PlayScreen::RunToast() {
    engine::Image* img = notiImg;
    engine::Text* txt = notiText;
    engine::Tweens::Fade(img, 0.7f, 0.2f).SetEase(engine::Ease::Linear).Unscaled();
    if (!co_await engine::Tweens::Fade(txt, 0.7f, 0.2f).SetEase(engine::Ease::Linear).Unscaled())
        co_return;
    engine::Tweens::Fade(img, 0, 0.5f).SetEase(engine::Ease::Linear).Delay(0.5f).Unscaled();
    if (!co_await engine::Tweens::Fade(txt, 0, 0.5f)
             .SetEase(engine::Ease::Linear)
             .Delay(0.5f)
             .Unscaled())
        co_return;
    // Reached only when neither await was cut short: a run ended by a newer toast must not switch
    // off the object that toast is using.
    notiGO->SetActive(false);
}

void PlayScreen::ShowLose() {
    CloseOffers();
    PopupSound();
    if (losePopup) losePopup->gameObject()->SetActive(true);
    if (GameManager::Instance) GameManager::Instance->RecordJam("lost");
    int level = GameManager::Instance ? GameManager::Instance->currentLevel : 0;
    Analytics::LogEvent(StringData::LOSE_LEVEL_ + GameManager::ConvertLevelText(level));
}

void PlayScreen::ShowParking(std::function<void()> callback) {
    if (parkingPopup) parkingPopup->InitAndShow(std::move(callback));
}

void PlayScreen::ShowConinue() {
    CloseOffers();
    PopupSound();
    if (continuePopup) continuePopup->gameObject()->SetActive(true);
    PlayRecords::Offer("CONTINUE", "opened");
}

void PlayScreen::ShowWin() {
    if (GameManager::Instance && engine::Engine::HasCurrent())
        GameManager::Instance->replayRecorder.WinShown(
            engine::Engine::Current().time().runningFrames);
    CloseOffers();
    ShowRate();
    if (winPopup) winPopup->Show();
    PlayRecords::Offer("WIN", "opened");
}

void PlayScreen::SetLevelText(int levelIndex) {
    if (levelText) levelText->text = _level + std::to_string(levelIndex);
}

void PlayScreen::SetCoinText(int coin) {
    if (coinText) coinText->text = std::to_string(coin);
}

void PlayScreen::ActiveVipSlotButton(bool isActive) {
    if (vipslotButton) vipslotButton->gameObject()->SetActive(isActive);
}

void PlayScreen::ShowRate() {
    if (!popupRate || !GameManager::Instance) return;
    // Passes at currentLevel 1, 6 and 11: 6 gives 5 % 5 = 0, while 7 gives 6 % 5 = 1 and shows
    // nothing.
    if ((GameManager::Instance->currentLevel - 1) % 5 == 0 &&
        engine::Prefs::GetInt(PrefKeys::rateGame) == 0 && !isClose)
        popupRate->SetActive(true);
}

void PlayScreen::CloseOffers() {
    // The replay popup is not in the list and stays open. HideIfShown skips hidden popups, so a
    // pause is released only for one that is up.
    for (PopupBase* p : std::initializer_list<PopupBase*>{sortPopUp, shufflePopup, vipSlotPopup,
                                                          hintPopup, parkingPopup, settingPopup})
        if (p) p->HideIfShown();
}

bool PlayScreen::BoostersClosed() const {
    return LevelOver() || (PassengerManager::Instance && PassengerManager::Instance->won());
}

bool PlayScreen::LevelOver() const {
    // The objects' own active flags are the state, so there is no separate flag to keep in step
    // with the popups.
    for (engine::Component* c :
         std::initializer_list<engine::Component*>{winPopup, continuePopup, losePopup})
        if (c && c->gameObject()->activeSelf()) return true;
    return false;
}

void PlayScreen::HideLevelPopups() {
    if (continuePopup) continuePopup->gameObject()->SetActive(false);
    if (losePopup) losePopup->gameObject()->SetActive(false);
    if (replayPopup) replayPopup->gameObject()->SetActive(false);
    // Goes through Hide() whether or not it shows, while the other three are switched off as
    // plainly as ShowLose and its like switch them on.
    if (winPopup) winPopup->Hide();
}
