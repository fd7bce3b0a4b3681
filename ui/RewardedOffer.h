#pragma once
// The rewarded path every offer shares. With the ad service's `isNoAds` set an
// offer grants at once, without a video and without its video event; otherwise
// it asks the ad service for a video and grants in the callback, which runs
// once, only when the reward is earned. No video ready (or no ad service at
// all): the "VIDEO ADS NOT AVAILABLE!!!" toast, nothing granted, the popup stays.
#include <functional>
#include <string>
#include <string_view>

namespace RewardedOffer {

/// True when the designer switch grants every rewarded offer without a video.
bool NoAds();
/// Asks for a rewarded video; `onGranted` runs once the reward is earned.
/// `offer` names the offer for the ad network's records (see OfferName).
void Show(std::function<void()> onGranted, const std::string& offer = {});
/// The offer's name in its button events: "SORT" for "BUTTON_SORT_ADS".
std::string OfferName(std::string_view buttonEvent);

}  // namespace RewardedOffer
