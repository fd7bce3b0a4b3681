#include "ui/RewardedOffer.h"

#include <utility>

#include "engine/platform/Log.h"
#include "services/ManagerAds.h"
#include "ui/PlayScreen.h"

namespace RewardedOffer {

bool NoAds() {
    return ManagerAds::ins && ManagerAds::ins->isNoAds;
}

void Show(std::function<void()> onGranted) {
    if (ManagerAds* ads = ManagerAds::ins) {
        // The flag the service passes is ignored: the callback only runs on a reward.
        ads->ShowRewarded([grant = std::move(onGranted)](bool) {
            if (grant) grant();
        });
        return;
    }
    engine::log::Warn("ads: no ad service, the rewarded offer cannot be shown");
    if (PlayScreen* screen = PlayScreen::Instance) screen->ShowNoti(screen->noAds);
}

}  // namespace RewardedOffer
