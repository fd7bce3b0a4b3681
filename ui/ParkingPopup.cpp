#include "ui/ParkingPopup.h"

#include <utility>

#include "engine/ui/Button.h"
#include "services/Analytics.h"
#include "services/PlayRecords.h"
#include "services/StringData.h"
#include "ui/RewardedOffer.h"

void ParkingPopup::OnEnable() {
    if (wired_) return;
    wired_ = true;
    if (closeButton)
        closeButton->AddListener([this] {
            Hide();
            PlayRecords::Offer("PARKING", "closed");
            Analytics::LogEvent(StringData::BUTTON_PARKING_CLOSE);
        });
    // One listener for the life of the popup that pays for whichever slot is
    // offered now, rather than rewiring the button at each opening: the
    // button's press effect listens on it too.
    if (adsSlot) adsSlot->AddListener([this] { PayWithAds(); });
}

void ParkingPopup::InitAndShow(std::function<void()> callback) {
    Show();
    callback_ = std::move(callback);
    PlayRecords::Offer("PARKING", "opened");
}

void ParkingPopup::PayWithAds() {
    // The slot offered when the video was asked for is the one it pays for.
    std::function<void()> unlock = callback_;
    if (RewardedOffer::NoAds()) {
        if (unlock) unlock();
        Hide();
        PlayRecords::Offer("PARKING", "free");
        return;
    }
    RewardedOffer::Show(
        [this, unlock] {
            if (unlock) unlock();
            Hide();
            PlayRecords::Offer("PARKING", "video");
            Analytics::LogEvent(StringData::BUTTON_PARKING_ADS);
        },
        RewardedOffer::OfferName(StringData::BUTTON_PARKING_ADS));
}
