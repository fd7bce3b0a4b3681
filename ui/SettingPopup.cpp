/*
 * Keeps three switches in step with their stored settings. Each toggle derives the new state from
 * the stored one, saves it and swaps the on/off picture; sound and haptic also update the running
 * GameManager when there is one.
 */
#include "ui/SettingPopup.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/App.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ColorSymbols.h"
#include "game/GameManager.h"
#include "game/PrefKeys.h"
#include "services/Analytics.h"
#include "services/ManagerAds.h"
#include "services/StringData.h"
#include "ui/IntroCards.h"
#include "ui/PlayScreen.h"
#include "ui/SymbolLegend.h"

namespace {
// Exactly one picture of a pair is active after the call; either may be missing.
void ShowPair(engine::SceneObject* on, engine::SceneObject* off, bool isOn) {
    if (on) on->SetActive(isOn);
    if (off) off->SetActive(!isOn);
}
}  // namespace

void SettingPopup::OnEnable() {
    // OnEnable runs at every activation, so without this guard each reopening would add another
    // listener, and two ToggleSound calls on one tap would cancel out.
    if (wired_) return;
    // Wired the first time the popup becomes active.
    wired_ = true;
    if (verisonText) verisonText->text = "Version_" + engine::Engine::Current().app().version;
    if (closeButton)
        closeButton->AddListener([this] {
            Hide();
            Analytics::LogEvent(StringData::BUTTON_SETTING_CLOSE);
        });
    if (soundSetting) soundSetting->AddListener([this] { ToggleSound(); });
    if (hapticSetting) hapticSetting->AddListener([this] { ToggleHaptic(); });
    if (symbolSetting) symbolSetting->AddListener([this] { ToggleSymbols(); });
    // The service and the play screen are looked up at the tap, not at wiring, so either may be
    // absent or replaced in between.
    if (privacyButton)
        privacyButton->AddListener([] {
            if (ManagerAds::ins) ManagerAds::ins->ResetConsent();
        });
    if (introButton)
        introButton->AddListener([] {
            if (PlayScreen::Instance && PlayScreen::Instance->introCards)
                PlayScreen::Instance->introCards->ShowAgain();
        });
}

void SettingPopup::ShowSetting() {
    Show();
    // Read again at each showing; any nonzero value counts as on, the same test the toggles use.
    ShowPair(soundOn, soundOff, engine::Prefs::GetInt(PrefKeys::sound) != 0);
    ShowPair(hapticOn, hapticOff, engine::Prefs::GetInt(PrefKeys::haptic) != 0);
    ShowPair(symbolOn, symbolOff, ColorSymbols::Shown());
}

void SettingPopup::ToggleSound() {
    GameManager* gm = GameManager::Instance;
    // A stored 0 turns the sound on and stores 1; anything else turns it off and stores 0.
    bool turnOn = engine::Prefs::GetInt(PrefKeys::sound) == 0;
    // Set before PlayMusic below, so the permission already matches when the music is started or
    // stopped.
    if (gm) gm->canPlayMusic = turnOn;
    engine::Prefs::SetInt(PrefKeys::sound, turnOn ? 1 : 0);
    ShowPair(soundOn, soundOff, turnOn);
    if (gm) gm->PlayMusic(turnOn);
}

void SettingPopup::ToggleHaptic() {
    bool turnOn = engine::Prefs::GetInt(PrefKeys::haptic) == 0;
    if (GameManager* gm = GameManager::Instance) gm->canHaptic = turnOn;
    engine::Prefs::SetInt(PrefKeys::haptic, turnOn ? 1 : 0);
    ShowPair(hapticOn, hapticOff, turnOn);
}

void SettingPopup::ToggleSymbols() {
    // ColorSymbols owns this state, so unlike the other two nothing is written to Prefs here.
    const bool turnOn = !ColorSymbols::Shown();
    ColorSymbols::SetShown(turnOn);
    ShowPair(symbolOn, symbolOff, turnOn);
    // The first time, the player is shown what each shape stands for.
    if (turnOn && PlayScreen::Instance && PlayScreen::Instance->symbolLegend)
        PlayScreen::Instance->symbolLegend->ShowOnce();
}
