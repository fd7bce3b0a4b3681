/*
 * Converts between driver scripts and replays. A replay holds, for each tap, the frames waited
 * since the tap before it, and the wait after the last tap as its tail. Both directions count 60
 * frames a second and must round alike, or a replay would drift from its script.
 */
#include "app/driver/ReplayLink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

engine::Result<Replay> ReplayOfScript(std::string_view script, int level) {
    Replay r;
    r.level = level;
    long frames = 0;
    std::istringstream in{std::string(script)};
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string cmd;
        if (!(words >> cmd) || cmd == "state") continue;
        if (cmd == "advance") {
            double s = 0;
            if (!(words >> s) || s < 0)
                return engine::Fail("line " + std::to_string(n) + ": advance takes seconds");
            // As the engine counts frames for advance.
            frames += std::max(1L, long(std::floor(s / (1.0 / 60.0) + 1e-4)));
            continue;
        }
        std::string what;
        int car = -1;
        if (cmd == "tap" && (words >> what) && what == "car" && (words >> car) && car >= 0) {
            r.taps.push_back({frames, car});
            frames = 0;
            continue;
        }
        return engine::Fail("line " + std::to_string(n) + ": \"" + line +
                            "\" cannot go into a replay link (only waits and car taps)");
    }
    r.tailFrames = frames;
    return r;
}

std::string ScriptOfReplay(const Replay& r) {
    std::ostringstream s;
    char buf[64];
    auto advance = [&](long frames) {
        // A zero wait must print no line, since `advance 0` would add a frame.
        if (frames <= 0) return;
        // Printed so that advance counts exactly these frames.
        std::snprintf(buf, sizeof buf, "advance %.6f\n", double(frames) / 60.0);
        // Six decimals are enough: 2 frames print as 0.033333, which reads back as 1.99998 frames,
        // and the 1e-4 tolerance lifts that to 2.
        s << buf;
    };
    s << "# replay of level " << r.level << ": " << r.taps.size() << " taps\n";
    for (const Replay::Tap& t : r.taps) {
        advance(t.frames);
        s << "tap car " << t.car << "\n";
    }
    advance(r.tailFrames);
    s << "state\n";
    return s.str();
}
