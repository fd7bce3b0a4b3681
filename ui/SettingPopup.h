#pragma once
// Sound and vibration switches and the version line. The switches take
// effect and are saved at once; there is no confirm or cancel.
#include "ui/PopupBase.h"

namespace engine {
class Button;
class Text;
class SceneObject;
}  // namespace engine

class SettingPopup : public PopupBase {
  public:
    engine::Button* closeButton = nullptr;
    engine::Button* soundSetting = nullptr;
    engine::Button* hapticSetting = nullptr;
    engine::SceneObject* soundOn = nullptr;
    engine::SceneObject* soundOff = nullptr;
    engine::SceneObject* hapticOn = nullptr;
    engine::SceneObject* hapticOff = nullptr;
    engine::Text* verisonText = nullptr;

    void OnEnable() override;
    void ShowSetting();

  private:
    void ToggleSound();
    void ToggleHaptic();
    bool wired_ = false;
};
