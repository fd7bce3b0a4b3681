#pragma once
// The bridge to the platform's local-notification service: the permission,
// the one channel, and notifications with the game's icons repeating weekly.
// Every call goes to the current engine's notification service.
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/LocalClock.h"

class AndroidNotifications : public engine::Component {
  public:
    static constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";
    static constexpr const char* kChannelId = "default_channel";
    static constexpr const char* kChannelName = "Default Channel";
    static constexpr const char* kChannelDescription = "Full Lives";
    static constexpr int kImportanceDefault = 3;
    static constexpr const char* kSmallIcon = "icon_1";
    static constexpr const char* kLargeIcon = "icon_0";
    static constexpr int kRepeatDays = 7;

    /// Asks for the permission unless it has been granted.
    void RequestAuthorization();
    void RegisterNotificationChannel();
    /// One notification at `fireTime` (local), repeating every 7 days.
    void SendNotification(const std::string& title, const std::string& text,
                          const engine::DateTime& fireTime);
    void CancelAllNotifications();
    /// Makes the schedule built since the last commit durable, whole.
    void CommitSchedule();
};
