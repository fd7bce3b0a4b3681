/*
 * Routes a rewarded offer to the ad service and runs the grant from the service's callback.
 * Without a service it logs a warning and shows a toast instead.
 */
#include "ui/RewardedOffer.h"

#include <utility>

#include "engine/platform/Log.h"
#include "services/ManagerAds.h"
#include "ui/PlayScreen.h"

namespace RewardedOffer {

bool NoAds() {
    return ManagerAds::ins && ManagerAds::ins->isNoAds;
}

std::string OfferName(std::string_view buttonEvent) {
    constexpr std::string_view prefix = "BUTTON_";
    // Only the last underscore cuts: "BUTTON_SHUFFLE_COIN" becomes "SHUFFLE_COIN", then "SHUFFLE".
    // With no underscore left, the whole remainder is the name.
    if (buttonEvent.substr(0, prefix.size()) == prefix) buttonEvent.remove_prefix(prefix.size());
    const std::size_t action = buttonEvent.rfind('_');
    return std::string(action == std::string_view::npos ? buttonEvent
                                                        : buttonEvent.substr(0, action));
}

// Does not consult NoAds() itself. An empty `onGranted` is allowed.
void Show(std::function<void()> onGranted, const std::string& offer) {
    if (ManagerAds* ads = ManagerAds::ins) {
        // The flag the service passes is ignored: the callback only runs on a reward.
        ads->ShowRewarded(
            [grant = std::move(onGranted)](bool) {
                if (grant) grant();
            },
            offer);
        return;
    }
    engine::log::Warn("ads: no ad service, the rewarded offer cannot be shown");
    if (PlayScreen* screen = PlayScreen::Instance) screen->ShowNoti(screen->noAds);
}

}  // namespace RewardedOffer
