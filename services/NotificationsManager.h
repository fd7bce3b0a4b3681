#pragma once
// The reminders: two a day, at 11:00 and 20:00 local time, for the coming
// seven days, each repeating weekly, their texts rotating through ten
// messages. The whole schedule is cancelled and built again from the clock
// every time the game loses focus (the window unfocused or minimised, the
// page hidden). Created once before the play scene, kept for the run.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class AndroidNotifications;

class NotificationsManager : public engine::Component {
  public:
    /// Set in Awake, cleared in OnDestroy.
    static NotificationsManager* Instance;

    /// Set by BuildServices before Awake; Start needs it.
    AndroidNotifications* androidNotifications = nullptr;
    /// The ten messages, filled by the constructor. Title and body split at the "|"; the
    /// spaces around it belong to them.
    std::vector<std::string> notiDataBuilder;
    /// How many of the messages the rotation uses; 0 schedules nothing.
    int length = 10;

    NotificationsManager();
    /// Listens to the app's focus for the run.
    void Awake() override;
    /// Asks for the permission and registers the channel.
    void Start() override;
    void OnDestroy() override;

    /// A loss of focus rebuilds the schedule; a return does nothing.
    void OnApplicationFocus(bool hasFocus);
    /// Cancels every notification and schedules the fourteen of the week ahead.
    void ScheduleWeek();
};
