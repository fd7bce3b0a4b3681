/*
 * Hands each call to the current engine's notification service, looked up afresh every time;
 * scheduled notifications go to the channel that RegisterNotificationChannel sets up, and
 * CommitSchedule comes after the calls it is to make durable.
 */
#include "services/AndroidNotifications.h"

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"

namespace {
engine::LocalNotifications& Service() {
    // Callers need a current engine that has a notification service.
    return *engine::Engine::Current().services().notifications;
}
}  // namespace

void AndroidNotifications::RequestAuthorization() {
    if (!Service().HasPermission(kPermission)) Service().RequestPermission(kPermission);
}

void AndroidNotifications::RegisterNotificationChannel() {
    Service().RegisterChannel({kChannelId, kChannelName, kChannelDescription, kImportanceDefault});
}

void AndroidNotifications::SendNotification(const std::string& title, const std::string& text,
                                            const engine::DateTime& fireTime) {
    engine::ScheduledNotification n;
    n.title = title;
    n.text = text;
    n.smallIcon = kSmallIcon;
    n.largeIcon = kLargeIcon;
    n.fireTime = fireTime;
    n.repeatDays = kRepeatDays;
    // Must stay the id registered above, since Android ties a notification to its channel by id.
    n.channel = kChannelId;
    Service().Schedule(n);
}

void AndroidNotifications::CancelAllNotifications() {
    Service().CancelAll();
}

void AndroidNotifications::CommitSchedule() {
    Service().Commit();
}
