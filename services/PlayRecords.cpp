/*
 * Builds each play record as a run of JSON fields in a string and appends it to the engine's
 * record log. Both writers look the log up afresh on each call and return before building anything
 * when there is none. The text starts with a comma because it continues a line that already holds
 * the time and sequence number.
 */
#include "services/PlayRecords.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "game/GameManager.h"

namespace PlayRecords {

namespace {

// Null without a current engine or when its services hold no play log, so callers must test it.
engine::RecordLog* Log() {
    if (!engine::Engine::HasCurrent()) return nullptr;
    return engine::Engine::Current().services().play.get();
}

// Names come from the game's own constants: letters, digits and '_' only,
// so they are quoted as they are.
void AddText(std::string& out, const char* key, std::string_view value) {
    out += ",\"";
    out += key;
    out += "\":\"";
    out += value;
    out += '"';
}

void AddInt(std::string& out, const char* key, int value) {
    out += ",\"";
    out += key;
    out += "\":";
    out += std::to_string(value);
}

}  // namespace

void Loss(const Jam& jam, std::string_view outcome, std::string_view by) {
    engine::RecordLog* log = Log();
    if (!log) return;
    std::string m = ",\"play\":\"loss\"";
    AddInt(m, "level", jam.level);
    AddInt(m, "text", jam.text);
    AddText(m, "outcome", outcome);
    // An empty `by` leaves the field out, as for a loss without a continue.
    if (!by.empty()) AddText(m, "by", by);
    AddInt(m, "passengers", jam.passengers);
    AddInt(m, "cars", jam.cars);
    AddInt(m, "garaged", jam.garaged);
    AddInt(m, "parked", jam.parked);
    AddInt(m, "slots", jam.slots);
    char seconds[32];
    // NaN, infinity and negative times become 0.000, since JSON has no form for the first two;
    // 83.2 is written as 83.200.
    std::snprintf(seconds, sizeof seconds, ",\"seconds\":%.3f",
                  std::isfinite(jam.seconds) && jam.seconds > 0 ? jam.seconds : 0.0);
    m += seconds;
    log->Append(m);
}

void Offer(std::string_view offer, std::string_view step) {
    engine::RecordLog* log = Log();
    if (!log) return;
    std::string m = ",\"play\":\"offer\"";
    AddText(m, "offer", offer);
    AddInt(m, "level", GameManager::Instance ? GameManager::Instance->attemptLevel : 0);
    AddText(m, "step", step);
    log->Append(m);
}

}  // namespace PlayRecords
