#pragma once
// The phone's local-notification service: a runtime permission, channels, and
// notifications scheduled for a local date and time with a repeat interval.
#include <string>
#include <vector>

#include "engine/platform/LocalClock.h"

namespace engine {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;
};

struct ScheduledNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    DateTime fireTime;
    int repeatDays = 0;  // 0 = once
    std::string channel;
};

class LocalNotifications {
  public:
    virtual ~LocalNotifications() = default;
    virtual bool HasPermission(const std::string& permission) const = 0;
    /// Asks the player; the platform shows its own request.
    virtual void RequestPermission(const std::string& permission) = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Schedule(const ScheduledNotification& n) = 0;
    virtual void CancelAll() = 0;
    /// Makes the changes since the last commit durable, all at once.
    virtual void Commit() = 0;
    virtual std::vector<ScheduledNotification> Scheduled() const = 0;
    virtual std::vector<NotificationChannel> Channels() const = 0;
};

/// Our platforms show nothing while the game is closed, so the schedule is
/// kept in the player's profile: one JSON text under "notifications.schedule"
/// in the preference store, written whole at Commit (one store write, so a
/// kill leaves the old schedule or the new, never a mix). The permission is
/// granted once asked for.
class ProfileNotifications final : public LocalNotifications {
  public:
    static constexpr const char* kScheduleKey = "notifications.schedule";

    bool HasPermission(const std::string& permission) const override;
    void RequestPermission(const std::string& permission) override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void Schedule(const ScheduledNotification& n) override;
    void CancelAll() override;
    void Commit() override;
    std::vector<ScheduledNotification> Scheduled() const override;
    std::vector<NotificationChannel> Channels() const override { return channels_; }

    /// The stored text and back; a damaged text reads as no schedule.
    static std::string ToJson(const std::vector<NotificationChannel>& channels,
                              const std::vector<ScheduledNotification>& list);
    static bool FromJson(const std::string& text, std::vector<NotificationChannel>* channels,
                         std::vector<ScheduledNotification>* list);
    int permissionRequests = 0;

  private:
    void Load() const;
    mutable bool loaded_ = false;
    mutable std::vector<ScheduledNotification> list_;
    mutable std::vector<NotificationChannel> channels_;
    std::vector<std::string> granted_;
};

}  // namespace engine
