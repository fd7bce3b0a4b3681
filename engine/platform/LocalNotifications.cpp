/*
 * Keeps channels and scheduled notifications in memory and stores them as one JSON text. The
 * stored text is read once, on the first call that loads it, and later calls work on the copy in
 * memory. Changes reach the preferences only through Commit, so a caller can cancel everything,
 * schedule anew and write the result in one go. Granted permissions aren't part of that text.
 */
#include "engine/platform/LocalNotifications.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

namespace engine {

using nlohmann::json;

bool ProfileNotifications::HasPermission(const std::string& permission) const {
    return std::find(granted_.begin(), granted_.end(), permission) != granted_.end();
}

void ProfileNotifications::RequestPermission(const std::string& permission) {
    ++permissionRequests;
    if (!HasPermission(permission)) granted_.push_back(permission);
}

void ProfileNotifications::RegisterChannel(const NotificationChannel& channel) {
    Load();
    // A known id is overwritten in place, so registering the same channels on each start adds no
    // duplicates.
    for (NotificationChannel& c : channels_)
        if (c.id == channel.id) {
            c = channel;
            return;
        }
    channels_.push_back(channel);
}

void ProfileNotifications::Schedule(const ScheduledNotification& n) {
    Load();
    list_.push_back(n);
}

void ProfileNotifications::CancelAll() {
    // Loaded even though the list is about to be emptied: left for later, the load would bring the
    // stored notifications back.
    Load();
    list_.clear();
}

void ProfileNotifications::Commit() {
    Load();
    Prefs::SetString(kScheduleKey, ToJson(channels_, list_));
}

std::vector<ScheduledNotification> ProfileNotifications::Scheduled() const {
    Load();
    return list_;
}

void ProfileNotifications::Load() const {
    if (loaded_) return;
    // Set before reading, so a damaged text is parsed and warned about once; both lists then start
    // empty and the next Commit overwrites it.
    loaded_ = true;
    if (!Prefs::HasKey(kScheduleKey)) return;
    if (!FromJson(Prefs::GetString(kScheduleKey), &channels_, &list_))
        log::Warn("notifications: the stored schedule is damaged; starting a new one");
}

std::string ProfileNotifications::ToJson(const std::vector<NotificationChannel>& channels,
                                         const std::vector<ScheduledNotification>& list) {
    nlohmann::ordered_json root;
    root["channels"] = nlohmann::ordered_json::array();
    for (const NotificationChannel& c : channels)
        root["channels"].push_back({{"id", c.id},
                                    {"name", c.name},
                                    {"description", c.description},
                                    {"importance", c.importance}});
    root["notifications"] = nlohmann::ordered_json::array();
    for (const ScheduledNotification& n : list)
        root["notifications"].push_back({{"title", n.title},
                                         {"text", n.text},
                                         {"smallIcon", n.smallIcon},
                                         {"largeIcon", n.largeIcon},
                                         {"fireTime", FormatDateTime(n.fireTime)},
                                         {"repeatDays", n.repeatDays},
                                         {"channel", n.channel}});
    return root.dump();
}

bool ProfileNotifications::FromJson(const std::string& text,
                                    std::vector<NotificationChannel>* channels,
                                    std::vector<ScheduledNotification>* list) {
    // With exceptions turned off, a syntax error comes back as a discarded value.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return false;
    // Filled aside and moved out at the end, so a false return leaves the caller's lists as they
    // were.
    std::vector<NotificationChannel> cs;
    std::vector<ScheduledNotification> ns;
    auto str = [](const json& o, const char* k) {
        auto it = o.find(k);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto num = [](const json& o, const char* k) {
        auto it = o.find(k);
        // A missing, fractional or non-numeric value reads as 0. For repeatDays that means once;
        // for importance it replaces the struct's default of 3.
        return it != o.end() && it->is_number_integer() ? it->get<int>() : 0;
    };
    if (auto it = root.find("channels"); it != root.end() && it->is_array())
        for (const json& c : *it)
            if (c.is_object())
                cs.push_back(
                    {str(c, "id"), str(c, "name"), str(c, "description"), num(c, "importance")});
    if (auto it = root.find("notifications"); it != root.end() && it->is_array()) {
        for (const json& n : *it) {
            // Stricter than for channels, where a bad entry is skipped: one entry that isn't an
            // object, or whose fireTime is missing or no real date, rejects the whole text.
            if (!n.is_object()) return false;
            ScheduledNotification s;
            s.title = str(n, "title");
            s.text = str(n, "text");
            s.smallIcon = str(n, "smallIcon");
            s.largeIcon = str(n, "largeIcon");
            if (!ParseDateTime(str(n, "fireTime"), &s.fireTime)) return false;
            s.repeatDays = num(n, "repeatDays");
            s.channel = str(n, "channel");
            ns.push_back(std::move(s));
        }
    }
    *channels = std::move(cs);
    *list = std::move(ns);
    return true;
}

}  // namespace engine
