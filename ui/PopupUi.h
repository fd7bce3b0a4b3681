#pragma once
// One builder per popup of the play scene. Each makes its popup under the
// play screen's canvas `canvas`, inactive as every popup starts, and returns
// its component. Object paths follow the popups' field names, so a script
// presses e.g. PlayScreen/SortPopUp/card/cointButton; every card has its
// close cross (closeButton) in the top-right corner, except the lose popup,
// whose only way on is replaying.
namespace engine {
class Transform;
}

struct CoinSO;
class SortPopUp;
class ShufflePopup;
class VipSlotPopup;
class HintPopup;
class ParkingPopup;
class ContinuePopup;
class LosePopup;
class ReplayPopup;
class SettingPopup;
class RateGame;

SortPopUp* BuildSortPopUp(engine::Transform* canvas, const CoinSO& coins);
ShufflePopup* BuildShufflePopup(engine::Transform* canvas, const CoinSO& coins);
/// Its three buttons are bound here to AdsVipSlot, BuyVipSlotCoin and Close.
VipSlotPopup* BuildVipSlotPopup(engine::Transform* canvas, const CoinSO& coins);
/// Its body text tells what the hint's search found.
HintPopup* BuildHintPopup(engine::Transform* canvas, const CoinSO& coins);
ParkingPopup* BuildParkingPopup(engine::Transform* canvas);
ContinuePopup* BuildContinuePopup(engine::Transform* canvas, const CoinSO& coins);
LosePopup* BuildLosePopup(engine::Transform* canvas);
ReplayPopup* BuildReplayPopup(engine::Transform* canvas);
SettingPopup* BuildSettingPopup(engine::Transform* canvas);
/// The rating popup; its stars and buttons are bound here to Rate(0..4),
/// ButtonOk, ButtonRate and ButtonClose.
RateGame* BuildRateGame(engine::Transform* canvas);
