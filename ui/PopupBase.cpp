/*
 * Ties a popup's visibility to a pause keyed by its object's name, so that name must not change
 * between Show and Hide.
 */
#include "ui/PopupBase.h"

#include "engine/core/GamePauses.h"
#include "engine/core/SceneObject.h"
#include "ui/sound/AudioAssistan.h"

void PopupBase::Show() {
    gameObject()->SetActive(true);
    if (AudioAssistan* a = AudioAssistan::Instance) a->Shot(a->popupShow, 1);
    engine::Pauses().Hold(gameObject()->name());
}

void PopupBase::Hide() {
    engine::Pauses().Release(gameObject()->name());
    gameObject()->SetActive(false);
}

void PopupBase::HideIfShown() {
    if (gameObject()->activeSelf()) Hide();
}
