#pragma once
// Sound, vibration and symbols switches and the version line. The switches take
// effect and are saved at once; there is no confirm or cancel.
#include "ui/PopupBase.h"

namespace engine {
class Button;
class Text;
class SceneObject;
}  // namespace engine

class SettingPopup : public PopupBase {
  public:
    // Built by the popup builders (ui/PopupUi), never written after.
    engine::Button* closeButton = nullptr;
    engine::Button* soundSetting = nullptr;
    engine::Button* hapticSetting = nullptr;
    engine::SceneObject* soundOn = nullptr;
    engine::SceneObject* soundOff = nullptr;
    engine::SceneObject* hapticOn = nullptr;
    engine::SceneObject* hapticOff = nullptr;
    /// The colour-blind symbols (ColorSymbols), stored under "symbols".
    engine::Button* symbolSetting = nullptr;
    engine::SceneObject* symbolOn = nullptr;
    engine::SceneObject* symbolOff = nullptr;
    engine::Text* verisonText = nullptr;
    /// Asks the ad service to forget the player's consent answer and ask again.
    engine::Button* privacyButton = nullptr;

    /// The first activation writes "Version_<version>" and wires the buttons.
    void OnEnable() override;
    /// Show(), then each switch's picture from the stored "sound", "haptic" and "symbols".
    void ShowSetting();

  private:
    void ToggleSound();
    void ToggleHaptic();
    void ToggleSymbols();
    bool wired_ = false;
};
