#pragma once
// The VIP slot booster's offer: the VIP slot opens and a plane lifts the
// next car tapped, for `vipSlotCoin` coins or a rewarded video. It wires no
// buttons itself: the scene binds its buttons to the three operations below.
#include "services/StringData.h"
#include "ui/BoosterPopup.h"

class VipSlotPopup : public BoosterPopup {
  public:
    /// The advertisement path: on the grant the booster, Hide(), "BUTTON_VIPSLOT_ADS".
    void AdsVipSlot() { PayWithAds(); }
    /// The coin path: the booster, Hide(), "BUTTON_VIPSLOT_COIN".
    void BuyVipSlotCoin() { PayWithCoins(); }
    /// Hide(), "BUTTON_VIPSLOT_CLOSE".
    void Close() { CloseOffer(); }

  protected:
    int Price() const override;
    void Action() override;
    Events EventNames() const override {
        return {StringData::BUTTON_VIPSLOT_CLOSE, StringData::BUTTON_VIPSLOT_COIN,
                StringData::BUTTON_VIPSLOT_ADS};
    }
    bool WiresOwnButtons() const override { return false; }
};
