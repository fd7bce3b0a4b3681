/*
 * Rebuilds a week of local reminders whenever the game loses focus. Awake hooks both focus lists,
 * OnApplicationFocus lets only a loss through, and ScheduleWeek cancels the old set, computes
 * fourteen texts and times from the local clock and commits them together. Because each rebuild
 * starts by cancelling, a loss reported by both lists leaves no duplicates.
 */
#include "services/NotificationsManager.h"

#include "engine/core/Engine.h"
#include "engine/platform/App.h"
#include "engine/platform/LocalClock.h"
#include "services/AndroidNotifications.h"

NotificationsManager* NotificationsManager::Instance = nullptr;

NotificationsManager::NotificationsManager()
    : notiDataBuilder{
          "Extreme traffic jam! 🚗🚗🚗 | Escape the parking lot!",
          "🤗 Crazy bus! 🤗🤓 | Drive through narrow roads.",
          "Unlock the bus! 🤓🚘 | Diverse bus collection.",
          "🤗 New mission! 🚘🚒 | Test your driving skills.",
          "🚒😁 Difficult level! 🚒😁 | Can you overcome it?",
          "🚗 Vivid graphics! 😁🫡 | Vibrant city.",
          "Gamer community! 🚗🚗 | Connect and share.",
          "🚘 Special events! 🤯🤯🤯 | Attractive rewards.",
          "New update! 🚒🚛| More amazing experience.",
          "Become the king of the bus! 🚘🚘🚘 | Conquer every challenge.",
      } {}

void NotificationsManager::Awake() {
    Instance = this;
    engine::AppServices& app = engine::Engine::Current().app();
    auto onFocus = [self = this](bool focused) {
        // Skips the call once OnDestroy has cleared Instance, so the listeners left in the lists
        // do not use a destroyed object.
        if (Instance == self) self->OnApplicationFocus(focused);
    };
    app.focusListeners.push_back(onFocus);
    app.inputFocusListeners.push_back(onFocus);
}

void NotificationsManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void NotificationsManager::Start() {
    androidNotifications->RequestAuthorization();
    androidNotifications->RegisterNotificationChannel();
}

void NotificationsManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) ScheduleWeek();
}

void NotificationsManager::ScheduleWeek() {
    // Leaves before the cancel, so an existing schedule stays as it is. It also keeps length from
    // being 0 in the remainders below.
    if (notiDataBuilder.empty() || notiDataBuilder[0].empty() || length <= 0) return;
    androidNotifications->CancelAllNotifications();
    const engine::LocalClock& clock = engine::Engine::Current().clock();
    const engine::DateTime now = clock.Now();
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 2; ++j) {
            const int w = clock.Now().weekday;
            // Each day moves the rotation on by two. With weekday 3 and length 10 the offset is 6:
            // today takes messages 6 and 7, tomorrow 8 and 9, the day after 0 and 1.
            const int index = ((2 * i + j) + ((2 * w) % length)) % length;
            // The second remainder keeps the index inside the list when length is set higher than
            // the number of messages.
            const std::string& message = notiDataBuilder[size_t(index) % notiDataBuilder.size()];
            const size_t bar = message.find('|');
            // Without a bar, find gives npos and substr takes the whole message as the title.
            const std::string title = message.substr(0, bar);
            const std::string body = bar == std::string::npos ? "" : message.substr(bar + 1);
            const int hour = j == 0 ? 11 : 20;
            engine::DateTime fire = now;
            fire.hour = hour;
            fire.minute = 0;
            fire.second = 0;
            // A slot whose hour has come today moves a week on, since it would otherwise lie in
            // the past. At 14:30 the 11:00 reminder goes to day 7 while the 20:00 one stays today.
            // Only hours are compared, so 11:00 sharp counts as passed.
            fire = engine::AddDays(fire, i == 0 && now.hour >= hour ? 7 : i);
            androidNotifications->SendNotification(title, body, fire);
        }
    }
    androidNotifications->CommitSchedule();
}
