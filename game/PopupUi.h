#pragma once
// One builder per popup of the play scene, each making its popup under the
// play screen's canvas `canvas` (inactive, as every popup starts) and
// returning its component. Object paths follow the popups' field names, so a
// script presses e.g. PlayScreen/SortPopUp/card/cointButton.
#include "engine/core/SceneObject.h"

struct CoinSO;
class SortPopUp;
class ShufflePopup;
class VipSlotPopup;
class SettingPopup;

namespace engine {
class Transform;
}

SortPopUp* BuildSortPopUp(engine::Transform* canvas, const CoinSO& coins);
ShufflePopup* BuildShufflePopup(engine::Transform* canvas, const CoinSO& coins);
VipSlotPopup* BuildVipSlotPopup(engine::Transform* canvas, const CoinSO& coins);
SettingPopup* BuildSettingPopup(engine::Transform* canvas);
/// Placeholders until their components come: plain cards wired to the controller.
engine::SceneObject* BuildLosePopup(engine::Transform* canvas);
engine::SceneObject* BuildContinuePopup(engine::Transform* canvas, const CoinSO& coins);
engine::SceneObject* BuildReplayPopup(engine::Transform* canvas);
