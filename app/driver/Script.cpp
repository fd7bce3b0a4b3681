/*
 * Carries out the headless driver's commands on a running game. A line loses its comment, is split
 * into words and goes to the branch of its first word, where malformed arguments are refused
 * before the game is touched. RunScript feeds lines from a stream until the input ends, a line
 * fails, or something asks to quit; OpenScript supplies that stream. Some branches act on the
 * local ad and consent services and report an error when another kind is installed.
 */
#include "app/driver/Script.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/driver/HeadlessGame.h"
#include "engine/core/Engine.h"
#include "engine/platform/App.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/LocalConsentService.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/UISystem.h"
#include "game/GameManager.h"
#include "game/HintBooster.h"

namespace {

// Splits at spaces and tabs, keeping a quoted run as one word: `pref name "a b"` gives three
// words, the last still in its quotes. A quote counts only at the start of a word.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line. The word then lacks its closing quote,
            // so `pref` refuses it.
            if (end == std::string_view::npos) end = line.size();
            out.emplace_back(line.substr(i, end - i + 1));  // keeps the quotes: a string value
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
            out.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

bool ToFloat(const std::string& s, float* out) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // The whole word must be a number, so `12x` fails, and `v == v` is false only for NaN.
    // Infinity passes, which is why `advance` also asks for a finite value.
    if (s.empty() || *end != '\0' || !(v == v)) return false;
    *out = v;
    return true;
}

bool ToInt(const std::string& s, int* out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // The range check comes before the narrowing to int. It is symmetric, so -2147483648 is
    // refused.
    if (s.empty() || *end != '\0' || v < -2147483647L || v > 2147483647L) return false;
    *out = int(v);
    return true;
}

constexpr int kLastClockYear = 9000;

engine::Error Bad(const std::string& why) {
    return engine::Fail(why);
}

}  // namespace

engine::Result<ScriptStep> RunScriptLine(HeadlessGame& game, std::string_view rawLine,
                                         std::ostream& out) {
    // The cut ignores quotes, so a quoted pref value cannot contain '#'. Without a '#', find
    // returns npos and substr keeps the whole line.
    std::string_view line = rawLine.substr(0, rawLine.find('#'));
    // Scripts saved with Windows line endings leave a carriage return that would otherwise stick
    // to the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string> w = Words(line);
    if (w.empty()) return ScriptStep::Continue;
    const std::string& cmd = w[0];
    GameManager* gm = game.scene().game;

    if (cmd == "advance") {
        float s;
        // An hour is more than any level needs; beyond it a typo would hang the run.
        if (w.size() != 2 || !ToFloat(w[1], &s) || !std::isfinite(s) || s < 0 || s > 3600)
            return Bad("advance takes a number of seconds from 0 to 3600");
        game.Advance(s);
    } else if (cmd == "tap") {
        if (w.size() == 3 && w[1] == "car") {
            int i;
            if (!ToInt(w[2], &i)) return Bad("tap car takes a car index");
            auto r = game.TapCar(i);
            if (!r.ok()) return Bad(r.error());
        } else if (w.size() == 3 && w[1] == "slot") {
            int rank;
            if (!ToInt(w[2], &rank)) return Bad("tap slot takes an ads slot rank");
            auto r = game.TapSlot(rank);
            if (!r.ok()) return Bad(r.error());
        } else if (w.size() == 4 && w[1] == "at") {
            float x, y;
            if (!ToFloat(w[2], &x) || !ToFloat(w[3], &y)) return Bad("tap at takes X and Y");
            // The point is in the 1080 x 1920 reference space, whatever the screen.
            engine::Vec2 p = game.engine().ui().CanvasToScreen(engine::Vec2(x, y));
            game.TapAt(p.x, p.y);
        } else {
            return Bad("tap takes 'car I', 'slot R' or 'at X Y'");
        }
    } else if (cmd == "press") {
        if (w.size() != 2) return Bad("press takes an object path");
        auto r = game.Press(w[1]);
        if (!r.ok()) return Bad(r.error());
    } else if (cmd == "back") {
        if (w.size() != 1) return Bad("back takes no argument");
        game.Back();
        // The line runs one frame itself, so `back` moves the game on without an `advance` after
        // it.
        game.engine().Frame(game.engine().config().frameDelta);
    } else if (cmd == "pref") {
        if (w.size() != 3) return Bad("pref takes KEY VALUE");
        const std::string& v = w[2];
        int i;
        // The quotes choose the stored type: `5` is saved as an integer and `"5"` as a string. The
        // length check keeps a lone quote mark from passing as both ends.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            engine::Prefs::SetString(w[1], v.substr(1, v.size() - 2));
        else if (ToInt(v, &i))
            engine::Prefs::SetInt(w[1], i);
        else
            return Bad("pref value must be an integer or a \"quoted string\"");
    } else if (cmd == "state") {
        if (w.size() != 1) return Bad("state takes no argument");
        out << game.StateJson() << "\n";
        // Flushed at once so that a program reading through a pipe gets the state before it sends
        // its next command.
        out.flush();
    } else if (cmd == "sort") {
        gm->Sort();
    } else if (cmd == "shuffle") {
        gm->Shuffle();
    } else if (cmd == "vip") {
        gm->VipSlot();
    } else if (cmd == "hint") {
        // The booster without popup or price: the search runs to its end at once.
        HintBooster* h = HintBooster::Instance;
        if (!h) return Bad("hint: the scene has no hint booster");
        // When Begin returns false nothing is shown, yet the line still succeeds; a script cannot
        // tell the two apart by the result.
        if (h->Begin()) {
            h->Finish();
            h->Show(false);
        }
    } else if (cmd == "continue") {
        gm->ContinueGranted();
    } else if (cmd == "ad") {
        auto* net = dynamic_cast<engine::LocalAdNetwork*>(game.engine().services().ads.get());
        if (!net) return Bad("ad: the ad network is not the local one");
        using O = engine::LocalAdNetwork::Outcome;
        // `fill`, `loadfail` and `showfail` only set fields on the network, while `reward` and
        // `close` call Resolve right away.
        if (w.size() == 3 && w[1] == "fill" && (w[2] == "on" || w[2] == "off"))
            net->forcedFill = w[2] == "on";
        else if (w.size() == 2 && w[1] == "loadfail")
            net->failNextLoad = true;
        else if (w.size() == 2 && w[1] == "showfail")
            net->failNextShow = true;
        else if (w.size() == 2 && w[1] == "reward")
            net->Resolve(O::Reward);
        else if (w.size() == 2 && w[1] == "close")
            net->Resolve(O::Close);
        else
            return Bad("ad takes 'fill on|off', 'loadfail', 'showfail', 'reward' or 'close'");
    } else if (cmd == "consent") {
        auto* consent =
            dynamic_cast<engine::LocalConsentService*>(game.engine().services().consent.get());
        if (!consent) return Bad("consent: the consent service is not the local one");
        // The text assigned here is the failure message itself, marked as coming from a script.
        if (w.size() == 2 && w[1] == "updatefail")
            consent->failNextUpdate = "consent information update failed (script)";
        else if (w.size() == 2 && w[1] == "formfail")
            consent->failNextForm = "consent form failed to load (script)";
        else
            return Bad("consent takes 'updatefail' or 'formfail'");
    } else if (cmd == "focus") {
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained"))
            return Bad("focus takes 'lost' or 'gained'");
        game.engine().app().NotifyFocus(w[1] == "gained");
    } else if (cmd == "clock") {
        engine::DateTime t;
        // The splitter has parted the date from the time, so they are joined again with one space
        // for the parser.
        if (w.size() != 3 || !engine::ParseDateTime(w[1] + " " + w[2], &t))
            return Bad("clock takes a local date and time, YYYY-MM-DD HH:MM");
        // The reminder schedule runs weeks ahead and is written with four-digit years.
        if (t.year > kLastClockYear)
            return Bad("clock takes a date up to the year " + std::to_string(kLastClockYear) +
                       ": the reminders it schedules must be readable back");
        game.engine().clock().Set(t);
    } else if (cmd == "network") {
        if (w.size() != 2 || (w[1] != "on" && w[1] != "off"))
            return Bad("network takes 'on' or 'off'");
        game.engine().reachability().SetOnline(w[1] == "on");
    } else if (cmd == "quit") {
        return ScriptStep::Quit;
    } else {
        return Bad("unknown command '" + engine::log::Clip(cmd, 60) + "'");
    }
    return ScriptStep::Continue;
}

int RunScript(HeadlessGame& game, std::istream& in, std::ostream& out, std::ostream& err,
              const std::function<bool()>& stopped, std::string_view name) {
    std::string line;
    int n = 0;
    // `stopped` is asked before the read, so ending the script there consumes no further line.
    while (!(stopped && stopped()) && std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the file.
        ++n;
        auto r = RunScriptLine(game, line, out);
        if (!r.ok()) {
            if (!name.empty()) err << name << ": ";
            err << "line " << n << ": " << r.error() << "\n";
            return 2;
        }
        // Quitting is a normal end: the remaining lines are left unread and the result is 0.
        if (r.value() == ScriptStep::Quit) break;
        // The game quit itself (the no-connection popup's button).
        if (game.engine().app().quitRequested) break;
    }
    return 0;
}

// The returned pointer owns nothing. It refers to std::cin or to the caller's `file`, which must
// outlive its use.
engine::Result<std::istream*> OpenScript(const std::string& path, std::ifstream& file) {
    if (path == "-") return &std::cin;
#if !defined(__EMSCRIPTEN__)
    std::error_code ec;
    // On some systems opening a folder as a file succeeds and only reading fails, which would pass
    // for an empty script.
    if (std::filesystem::is_directory(path, ec))
        return engine::Fail("cannot read script " + path + ": it is a folder");
#endif
    file.open(path);
    if (!file) return engine::Fail("cannot read script " + path);
    return &file;
}
