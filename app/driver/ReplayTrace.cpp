#include "app/driver/ReplayTrace.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "app/driver/HeadlessGame.h"
#include "app/driver/Script.h"

std::uint64_t HashText(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string GameStateOf(const std::string& stateJson) {
    // A whitelist, not a blacklist: a field someone adds later is presentation until
    // it is named here.
    static constexpr const char* kGame[] = {
        "belts",     "canMoveByVipSlot", "cars",   "coin",    "currentLevel",
        "emptySlot", "events",           "garages", "isFirstPassengerMoving",
        "isLose",    "levelIndex",       "passengersLeft", "passsengerInPos",
        "pending",   "popups",           "queue",  "scene",   "slots",
        "t",         "timeScale",        "walking", "won"};
    nlohmann::json all = nlohmann::json::parse(stateJson, nullptr, false);
    if (!all.is_object()) return stateJson;
    nlohmann::json game = nlohmann::json::object();
    for (const char* key : kGame) {
        auto it = all.find(key);
        if (it != all.end()) game[key] = std::move(*it);
    }
    // Where a car shows on screen follows the layout and the camera, not the rules.
    if (auto cars = game.find("cars"); cars != game.end() && cars->is_array())
        for (auto& car : *cars)
            if (car.is_object()) car.erase("screen");
    return game.dump();
}

namespace {

/// Plays `script` on a fresh game, frame by frame, calling `atFrame` after
/// every frame with the game and the frame's number (1 = the first scripted frame).
template <typename AtFrame>
engine::Result<ReplayTrace> Play(const std::string& assetsDir, int level, const std::string& script,
                                 AtFrame atFrame) {
    HeadlessOptions o;
    o.assetsDir = assetsDir;
    o.startLevel = level;
    auto created = HeadlessGame::Create(o);
    if (!created.ok()) return engine::Fail(created.error());
    HeadlessGame& game = *created.value();
    engine::Engine& e = game.engine();
    // Frames count from the game's first, which Create has run.
    const std::uint64_t first = e.time().frameCount;
    std::uint64_t seen = first;
    auto catchUp = [&]() {
        for (; seen < e.time().frameCount; ++seen) atFrame(game, seen + 1 - first);
    };
    std::istringstream lines(script);
    std::string line;
    int n = 0;
    std::ostringstream ignored;
    while (std::getline(lines, line)) {
        ++n;
        std::istringstream words(line.substr(0, line.find('#')));
        std::string cmd;
        float seconds = 0;
        if (words >> cmd && cmd == "advance" && words >> seconds && seconds > 0 &&
            seconds <= 3600) {
            // One frame at a time, as Advance would run them, so every frame can be looked at.
            const float dt = e.config().frameDelta;
            for (long i = 0, k = e.FramesIn(seconds); i < k; ++i) {
                e.Frame(dt);
                catchUp();
            }
            continue;
        }
        auto r = RunScriptLine(game, line, ignored);
        if (!r.ok()) return engine::Fail("line " + std::to_string(n) + ": " + r.error());
        catchUp();
        if (r.value() == ScriptStep::Quit || e.app().quitRequested) break;
    }
    ReplayTrace t;
    t.frames = seen - first;
    const std::string end = game.StateJson();
    t.end = HashText(GameStateOf(end));
    t.won = end.find("\"won\":true") != std::string::npos;
    return t;
}

}  // namespace

engine::Result<ReplayTrace> TraceRecording(const std::string& assetsDir, int level,
                                           const std::string& script, int every) {
    std::vector<std::uint32_t> marks;
    auto t = Play(assetsDir, level, script, [&](HeadlessGame& game, std::uint64_t frame) {
        if (frame % std::uint64_t(every) != 0) return;
        const std::uint64_t h = HashText(GameStateOf(game.StateJson()));
        marks.push_back(std::uint32_t(h ^ (h >> 32)));
    });
    if (!t.ok()) return t;
    t.value().marks = std::move(marks);
    return t;
}

engine::Result<void> PrintRecordingStates(const std::string& assetsDir, int level,
                                          const std::string& script, std::uint64_t from,
                                          std::uint64_t to, std::string& out) {
    auto t = Play(assetsDir, level, script, [&](HeadlessGame& game, std::uint64_t frame) {
        // Every frame's state is taken, wherever the range is, so two builds' lines
        // agree on the events and sounds "since the previous state".
        const std::string s = game.StateJson();
        if (frame >= from && frame <= to) out += "frame " + std::to_string(frame) + " " + s + "\n";
    });
    if (!t.ok()) return engine::Fail(t.error());
    return {};
}
