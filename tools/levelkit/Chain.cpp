/*
 * Plays the recorded solutions one after another in a single running headless game, going from
 * each win to the next level through the win popup, so that whatever one level leaves behind is
 * there when the next begins. This is done once per offset, with the first wait of every recording
 * moved by that many frames. Each chain has its own temporary folder and fresh prefs, and stops at
 * its first failure, because the next level can only be reached through a win.
 */
#include "tools/levelkit/Chain.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/driver/HeadlessGame.h"
#include "app/driver/Script.h"
#include "engine/platform/Prefs.h"
#include "game/GameManager.h"
#include "parking/PassengerManager.h"
#include "ui/PlayScreen.h"
#include "ui/WinPopup.h"

namespace fs = std::filesystem;

namespace levelkit {

namespace {

constexpr const char* kNoThanks = "PlayScreen/WinPopup/card/noThankButton";

// Pads to at least three digits, so 7 gives level_007 and 1234 gives level_1234. The result serves
// both as the recording's file name and in the failure messages.
std::string Name(int level) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "level_%03d", level);
    return buf;
}

// On a failed open the text is left untouched; an empty file counts as read.
bool Read(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// Frames until `done`, at most `limit`; -1 when it never came.
template <typename Done>
int Until(HeadlessGame& g, Done done, int limit) {
    // The test comes before the advance, so a condition that already holds returns 0 and costs no
    // frame.
    for (int f = 0; f <= limit; ++f) {
        if (done()) return f;
        g.AdvanceFrames(1);
    }
    return -1;
}

// The script with its first wait `offset` frames longer (or shorter).
engine::Result<void> PlayShifted(HeadlessGame& g, const std::string& script, int offset) {
    std::istringstream in(script);
    std::string line;
    bool shifted = false;
    std::ostringstream out;
    for (int n = 1; std::getline(in, line); ++n) {
        float seconds = 0;
        // Only the first advance is changed. Later waits run as recorded, so everything after it
        // moves by the same offset; a script with no advance is played unshifted.
        if (!shifted && std::sscanf(line.c_str(), "advance %f", &seconds) == 1) {
            // As the driver counts an advance's frames.
            const double dt = double(g.engine().config().frameDelta);
            // The 1e-4 keeps a quotient just under a whole number from losing a frame. With a
            // frameDelta of 1/60, "advance 0.5" is 30 frames, and an offset of -3 makes it 27; a
            // negative total becomes 0.
            const long frames = long(std::floor(double(seconds) / dt + 1e-4)) + offset;
            g.AdvanceFrames(frames > 0 ? frames : 0);
            shifted = true;
            continue;
        }
        auto r = RunScriptLine(g, line, out);
        if (!r.ok()) return engine::Fail("line " + std::to_string(n) + ": " + r.error());
        if (r.value() == ScriptStep::Quit) break;
    }
    return {};
}

// One chain; failures are appended. Returns the recordings played.
int Chain(const std::string& assetsDir, int offset, std::vector<std::string>& failures) {
    char sign[16];
    std::snprintf(sign, sizeof sign, "%+d", offset);
    const std::string at = std::string("offset ") + sign + " frames: ";
    std::string pattern = (fs::temp_directory_path() / "carpark_chain_XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp replaces the X's in place, hence the writable, null-terminated copy of the pattern.
    if (!mkdtemp(buf.data())) {
        failures.push_back(at + "cannot make a temporary folder");
        return 0;
    }
    const std::string dir = buf.data();
    int played = 0;
    {
        {
            // The inner scope closes these prefs before the game is created on the same folder.
            auto prefs = engine::OpenSqlitePrefs(dir + "/prefs.db");
            if (!prefs.ok()) {
                failures.push_back(at + prefs.error());
                return 0;
            }
            // A player past the first run who has rated the game: the rating
            // popup, due after some wins, would stand in front of the next level.
            prefs.value()->SetInt("coin", 0);
            prefs.value()->SetInt("level", 1);
            prefs.value()->SetInt("levelIndex", 1);
            prefs.value()->SetInt("sound", 1);
            prefs.value()->SetInt("haptic", 1);
            prefs.value()->SetInt("rateGame", 1);
        }
        HeadlessOptions o;
        o.assetsDir = assetsDir;
        o.dataDir = dir;
        auto made = HeadlessGame::Create(o);
        if (!made.ok()) {
            failures.push_back(at + made.error());
            fs::remove_all(dir);
            return 0;
        }
        HeadlessGame& g = *made.value();
        const int count = int(g.scene().game->jsonDatas.size());
        const std::string solutions = assetsDir + "/levels/solutions/";
        int before = 0;
        // Every level once, then round to the tail's first again.
        for (int k = 0; k < count; ++k) {
            // The level is asked of the game and not worked out from k, so the recording always
            // matches what the game has really loaded.
            const int level = g.scene().game->currentLevel;
            const std::string where =
                at + Name(level) + (before > 0 ? " after " + Name(before) : "") + ": ";
            std::string script;
            if (!Read(solutions + Name(level) + ".txt", &script)) {
                failures.push_back(where + "no recording");
                break;
            }
            auto ran = PlayShifted(g, script, offset);
            // Counted even when the run fails below; a level without a recording is not counted.
            ++played;
            // The win is read as soon as the script ends, with no extra frames. A script error is
            // reported ahead of "lost" or "not won".
            const bool won = g.scene().queue->won();
            if (!ran.ok() || !won) {
                failures.push_back(where + (ran.ok() ? (g.scene().game->isLose
                                                            ? std::string("lost")
                                                            : std::string("not won"))
                                                     : ran.error()));
                break;
            }
            // The last win needs no next level: with a count of 3, three recordings are played and
            // the popup is pressed twice.
            if (k + 1 == count) break;
            // No thanks once it has grown in, then the coins land and the next level is built.
            WinPopup* popup = g.scene().screen->winPopup;
            auto pressable = [&] {
                for (const std::string& b : g.PressableButtons())
                    if (b == kNoThanks) return true;
                return false;
            };
            // Both waits allow 600 frames. The press is tried only if the button became pressable
            // in that time.
            if (Until(g, pressable, 10 * 60) < 0 || !g.Press(kNoThanks).ok()) {
                failures.push_back(where + "the win popup offers no No thanks");
                break;
            }
            // The popup going inactive is taken as the sign that the next level is ready;
            // currentLevel is read again only after that.
            if (Until(g, [&] { return !popup->gameObject()->activeSelf(); }, 10 * 60) < 0) {
                failures.push_back(where + "the next level was never built");
                break;
            }
            before = level;
        }
    }
    std::error_code ec;
    // The game has gone out of scope by now, so its folder is no longer in use. With the error
    // code passed in, a failed delete does not throw and is ignored.
    fs::remove_all(dir, ec);
    return played;
}

}  // namespace

ChainResult ChainRecordings(const std::string& assetsDir, const std::vector<int>& offsets) {
    ChainResult r;
    // A chain that fails does not stop the other offsets; each adds at most one failure, marked
    // with its offset, such as "offset +3 frames: ".
    for (int offset : offsets) r.played += Chain(assetsDir, offset, r.failures);
    return r;
}

}  // namespace levelkit
