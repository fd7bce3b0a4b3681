#include "ui/StackedPopup.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

void StackedPopup::Show() {
    // A second Show while open keeps the clock the first one found.
    if (!gameObject()->activeSelf()) timeScaleBefore_ = engine::Engine::Current().time().timeScale;
    PopupBase::Show();
}

void StackedPopup::Hide() {
    PopupBase::Hide();
    engine::Engine::Current().time().timeScale = timeScaleBefore_;
}
