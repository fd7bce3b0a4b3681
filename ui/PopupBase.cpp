#include "ui/PopupBase.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "ui/sound/AudioAssistan.h"

void PopupBase::Show() {
    gameObject()->SetActive(true);
    if (AudioAssistan* a = AudioAssistan::Instance) a->Shot(a->popupShow, 1);
    engine::Engine::Current().time().timeScale = 0;
}

void PopupBase::Hide() {
    engine::Engine::Current().time().timeScale = 1;
    gameObject()->SetActive(false);
}
