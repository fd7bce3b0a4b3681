// carpark_replays: plays every shipped recording and compares the game's state
// along it with the hashes stored in the repository, so every build (GCC,
// clang, the sanitizers, the page's module under node) is shown to play the
// same game.
//   carpark_replays check  [--assets DIR] [--hashes FILE] [--level N | --sample N]
//                          exit 1 on a difference; --sample: every Nth recording and the last
//   carpark_replays write  [--assets DIR] [--hashes FILE]   remake the stored hashes
//   carpark_replays states LEVEL FROM TO [--assets DIR]     state lines of those frames
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver/ReplayTrace.h"
#include "engine/platform/Log.h"

namespace fs = std::filesystem;

namespace {

// A state hash every second of play: small enough to keep in the repository,
// close enough to find where two builds part.
constexpr int kEvery = 60;
// This goes into the header of the stored file and into Check's failure message. It has to stay
// one line: in the file only its start gets a '#', so a second line would be read as a stored
// recording.
constexpr const char* kRemake =
    "cmake --build --preset default --target carpark_replays && "
    "build/default/app/carpark_replays write";

// The name ties a recording to its stored line; the level and the script are what TraceRecording
// needs to play it.
struct Recording {
    std::string name;  // "level_021"
    int level = 0;     // 21
    std::string script;
};

// The end hash has 64 bits and a mark 32, so they stand in the text as 16 and 8 hex digits, and
// ReadStored insists on those lengths.
struct Stored {
    std::uint64_t frames = 0;
    std::uint64_t end = 0;
    std::vector<std::uint32_t> marks;
};

// Reads raw bytes, so line ends reach the caller unchanged. `ok` must not be null and tells
// whether the file opened: an empty file gives an empty string with `ok` true.
std::string ReadAll(const fs::path& p, bool* ok) {
    std::ifstream in(p, std::ios::binary);
    *ok = bool(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The recordings of the shipped levels, in level order.
std::vector<Recording> Recordings(const fs::path& assets, std::string* error) {
    std::vector<Recording> all;
    const fs::path dir = assets / "levels" / "solutions";
    std::error_code ec;
    // A directory is listed in no particular order. The map sorts by level, which both the order
    // of Write's lines and the choice made by --sample depend on.
    std::map<int, Recording> byLevel;
    // If the directory cannot be opened, the iterator equals the end at once, the loop is skipped
    // and `ec` is reported below.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string file = entry.path().filename().string();
        int level = 0;
        char tail = 0;
        // The %c makes sscanf go on past the number, so a result of 2 proves that ".tx" followed
        // it. The length of 13 leaves three characters for the number and none after the 't':
        // "level_021.txt" passes, "level_21.txt" (12) and "level_021.txt.bak" (17) do not.
        if (std::sscanf(file.c_str(), "level_%d.tx%c", &level, &tail) != 2 || tail != 't' ||
            file.size() != 13 || level < 1)
            continue;
        bool ok = false;
        Recording r{file.substr(0, 9), level, ReadAll(entry.path(), &ok)};
        if (!ok) {
            *error = entry.path().string() + ": cannot be read";
            return {};
        }
        byLevel[level] = std::move(r);
    }
    if (ec) *error = dir.string() + ": cannot be listed (" + ec.message() + ")";
    for (auto& [level, r] : byLevel) all.push_back(std::move(r));
    return all;
}

// `digits` is the least width, filled with zeros on the left: Hex(0x2a, 8) gives "0000002a".
// ReadStored refuses hashes of another length, so the padding is what lets it read Write's output.
// A 64-bit value needs at most 16 digits, which fit the buffer with the terminating zero.
std::string Hex(std::uint64_t v, int digits) {
    char b[20];
    std::snprintf(b, sizeof b, "%0*" PRIx64, digits, v);
    return b;
}

/// Reads the stored file: "level_NNN FRAMES END MARK..." a line, '#' comments.
std::map<std::string, Stored> ReadStored(const fs::path& file, std::string* error) {
    std::map<std::string, Stored> stored;
    bool ok = false;
    const std::string text = ReadAll(file, &ok);
    if (!ok) {
        *error = file.string() + ": cannot be read";
        return stored;
    }
    std::istringstream lines(text);
    std::string line;
    // Comments and blank lines count too, so the error names the line an editor shows.
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream w(line);
        std::string name, frames, end, mark;
        Stored s;
        char* stop = nullptr;
        bool good = bool(w >> name >> frames >> end);
        if (good) {
            s.frames = std::strtoull(frames.c_str(), &stop, 10);
            // strtoull stops at the first character it cannot use: for "60x" `stop` points at the
            // 'x' and the line is refused.
            good = *stop == 0;
            s.end = std::strtoull(end.c_str(), &stop, 16);
            // The length check catches a hash that lost digits, which would still parse as a
            // different number.
            good = good && *stop == 0 && end.size() == 16;
        }
        // Ends at the end of the line or at the first bad mark, which makes the whole file
        // refused. A line without marks is accepted.
        while (good && w >> mark) {
            s.marks.push_back(std::uint32_t(std::strtoul(mark.c_str(), &stop, 16)));
            good = *stop == 0 && mark.size() == 8;
        }
        if (!good) {
            *error = file.string() + ": line " + std::to_string(n) +
                     ": expected 'level_NNN FRAMES END-HASH MARK...'";
            return {};
        }
        // A name given twice keeps its later line.
        stored[name] = std::move(s);
    }
    return stored;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: carpark_replays check [--assets DIR] [--hashes FILE] [--level N | --sample N]\n"
                 "       carpark_replays write [--assets DIR] [--hashes FILE]\n"
                 "       carpark_replays states LEVEL FROM TO [--assets DIR]\n");
    return 2;
}

// Traces all the recordings before it opens the file, so one that fails leaves the stored hashes
// as they were.
int Write(const fs::path& assets, const fs::path& hashes, const std::vector<Recording>& recs) {
    std::string text =
        "# The game's state along each shipped recording: level, frames played, the\n"
        "# end state's hash, then the state's hash every " +
        std::to_string(kEvery) +
        " frames. Every build must match.\n"
        "# Remake after gameplay or a level changes on purpose:\n#   " +
        std::string(kRemake) + "\n";
    for (const Recording& r : recs) {
        auto t = TraceRecording(assets.string(), r.level, r.script, kEvery);
        if (!t.ok()) {
            std::fprintf(stderr, "%s: %s\n", r.name.c_str(), t.error().c_str());
            return 1;
        }
        // Only a note: a recording that does not win still has a course to compare, so it is
        // hashed like the others.
        if (!t.value().won) std::fprintf(stderr, "%s: note: the recording does not win\n", r.name.c_str());
        // ReadStored parses exactly this order and these widths, so the two have to change
        // together.
        text += r.name + " " + std::to_string(t.value().frames) + " " + Hex(t.value().end, 16);
        for (std::uint32_t m : t.value().marks) text += " " + Hex(m, 8);
        text += "\n";
    }
    std::ofstream out(hashes, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a full disk may show only here; that is why the stream is
    // tested afterwards.
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot be written\n", hashes.string().c_str());
        return 1;
    }
    std::printf("%zu recordings hashed into %s\n", recs.size(), hashes.string().c_str());
    return 0;
}

/// Checks every recording, only level `only` (0 = all), or every `sample`th
/// and the last (the sanitizers' build, where a recording costs many times more).
int Check(const fs::path& assets, const fs::path& hashes, std::vector<Recording> recs, int only,
          int sample) {
    std::string error;
    auto stored = ReadStored(hashes, &error);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // --level takes precedence when --sample is given too. `recs` is the function's own copy, so
    // the chosen recordings can be moved out of it.
    if (only > 0) {
        std::vector<Recording> one;
        for (Recording& r : recs)
            if (r.level == only) one.push_back(std::move(r));
        if (one.empty()) {
            std::fprintf(stderr, "no recording of level %d\n", only);
            return 2;
        }
        recs = std::move(one);
    } else if (sample > 1) {
        std::vector<Recording> some;
        // With 10 recordings and a sample of 4, the indices 0, 4, 8 and 9 are kept.
        for (std::size_t i = 0; i < recs.size(); ++i)
            if (i % std::size_t(sample) == 0 || i + 1 == recs.size()) some.push_back(std::move(recs[i]));
        recs = std::move(some);
    }
    if (only > 0 || sample > 1) {
        // The stored lines of the recordings left out are not missing recordings.
        std::map<std::string, Stored> kept;
        for (const Recording& r : recs) {
            auto found = stored.find(r.name);
            // A chosen recording without a stored line is left out here and reported by the loop
            // below.
            if (found != stored.end()) kept.insert(std::move(*found));
        }
        stored = std::move(kept);
    }
    int bad = 0;
    for (const Recording& r : recs) {
        auto found = stored.find(r.name);
        if (found == stored.end()) {
            std::fprintf(stderr, "%s: no stored hash for this recording\n", r.name.c_str());
            ++bad;
            continue;
        }
        const Stored& s = found->second;
        auto t = TraceRecording(assets.string(), r.level, r.script, kEvery);
        if (!t.ok()) {
            std::fprintf(stderr, "%s: %s\n", r.name.c_str(), t.error().c_str());
            ++bad;
            // Erased on failure too, or the recording would be reported again below as a stored
            // hash without a recording.
            stored.erase(found);
            continue;
        }
        const ReplayTrace& got = t.value();
        if (got.frames != s.frames || got.end != s.end || got.marks != s.marks) {
            // The first mark that differs bounds where the two games part.
            std::size_t k = 0;
            while (k < got.marks.size() && k < s.marks.size() && got.marks[k] == s.marks[k]) ++k;
            // Mark k stands for the frames k * 60 + 1 to (k + 1) * 60: if marks 0 and 1 agree and
            // mark 2 differs, the range is 121 to 180.
            const std::uint64_t from = k * kEvery + 1;
            std::uint64_t to = (k + 1) * kEvery;
            // One list ran out with no difference found, so no mark bounds the range from above
            // and it runs to the end of the longer play. Three equal marks and plays of 190 and
            // 200 frames give 181 to 200.
            if (k == got.marks.size() || k == s.marks.size()) to = std::max(got.frames, s.frames);
            std::fprintf(stderr,
                         "%s: this build plays the recording differently: the states part "
                         "between frames %" PRIu64 " and %" PRIu64
                         " (stored: %" PRIu64 " frames, end %s; this build: %" PRIu64
                         " frames, end %s).\n"
                         "  The first frame: run `carpark_replays states %d %" PRIu64 " %" PRIu64
                         "` on both builds and diff.\n",
                         r.name.c_str(), from, to, s.frames, Hex(s.end, 16).c_str(), got.frames,
                         Hex(got.end, 16).c_str(), r.level, from, to);
            ++bad;
        }
        // `s` refers into this entry, so the erase has to come after its last use. What remains
        // after the loop has no recording.
        stored.erase(found);
    }
    for (const auto& [name, s] : stored) {
        std::fprintf(stderr, "%s: a stored hash without a recording\n", name.c_str());
        ++bad;
    }
    if (bad) {
        std::fprintf(stderr,
                     "%d of %zu recordings differ from %s.\n"
                     "If gameplay or a level changed on purpose, remake the hashes with:\n  %s\n",
                     bad, recs.size(), hashes.string().c_str(), kRemake);
        return 1;
    }
    std::printf("%zu recordings play as stored\n", recs.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The report is the point; the game's own info lines would bury it.
    engine::log::SetMinimumLevel(engine::log::Level::Warn);
    std::vector<std::string> args(argv + 1, argv + argc);
    fs::path assets = CARPARK_ASSETS_DIR;
    fs::path hashes;
    int only = 0, sample = 1;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option at the end without its value fails this test and lands in `rest`, where the
        // size checks below lead to the usage text.
        if ((args[i] == "--assets" || args[i] == "--hashes") && i + 1 < args.size()) {
            (args[i] == "--assets" ? assets : hashes) = args[i + 1];
            ++i;
        } else if (args[i] == "--level" && i + 1 < args.size()) {
            only = std::atoi(args[++i].c_str());
            // atoi gives 0 for text that is not a number, so this refuses such text along with 0,
            // which Check would take as all levels.
            if (only < 1) return Usage();
        } else if (args[i] == "--sample" && i + 1 < args.size()) {
            sample = std::atoi(args[++i].c_str());
            if (sample < 1) return Usage();
        } else {
            rest.push_back(args[i]);
        }
    }
    if (hashes.empty()) hashes = fs::path(CARPARK_SOURCE_DIR) / "tests" / "replay_hashes.txt";
    if (rest.empty()) return Usage();
    std::string error;
    const std::vector<Recording> recs = Recordings(assets, &error);
    // Tested before the empty list, because a recording that cannot be read gives an empty list as
    // well.
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (recs.empty()) {
        std::fprintf(stderr, "%s: no recordings found\n", (assets / "levels" / "solutions").string().c_str());
        return 2;
    }
    if (rest[0] == "check" && rest.size() == 1) return Check(assets, hashes, recs, only, sample);
    // --level and --sample have no effect here: the file is made anew from all the recordings.
    if (rest[0] == "write" && rest.size() == 1) return Write(assets, hashes, recs);
    if (rest[0] == "states" && rest.size() == 4) {
        // Text that is not a number gives 0, which matches no recording, since Recordings takes
        // levels from 1 up.
        const int level = std::atoi(rest[1].c_str());
        const std::uint64_t from = std::strtoull(rest[2].c_str(), nullptr, 10);
        const std::uint64_t to = std::strtoull(rest[3].c_str(), nullptr, 10);
        for (const Recording& r : recs) {
            if (r.level != level) continue;
            std::string out;
            auto done = PrintRecordingStates(assets.string(), level, r.script, from, to, out);
            if (!done.ok()) {
                std::fprintf(stderr, "%s: %s\n", r.name.c_str(), done.error().c_str());
                return 1;
            }
            // Printed only after the whole run succeeded, so a failure leaves no partial states on
            // stdout for a diff.
            std::fwrite(out.data(), 1, out.size(), stdout);
            return 0;
        }
        std::fprintf(stderr, "no recording of level %d\n", level);
        return 2;
    }
    return Usage();
}
