/*
 * Ties the release of the held scene to the end of the bar's fill tween.
 */
#include "ui/Loading.h"

#include "engine/core/SceneLoad.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"

void Loading::Start() {
    // With no bar there is no tween to complete, so the load is released at once.
    if (!loadingImage) {
        if (asyncOperation) asyncOperation->AllowSceneActivation();
        return;
    }
    loadingImage->SetFillAmount(0);
    engine::SceneLoad* load = asyncOperation;
    engine::Tweens::Fill(loadingImage, 1, duration).OnComplete([load] {
        if (load) load->AllowSceneActivation();
    });
}
