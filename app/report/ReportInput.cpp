/*
 * Turns the paths given for a report into players and feeds their records, line by line, to a
 * ReportBuilder. FindPlayers decides which files belong to one player: a data folder is one, and
 * loose files elsewhere are grouped by their stem. ReadPlayers takes that list and brackets each
 * player's files with BeginPlayer and EndPlayer, reading them in the order they are listed. So the
 * order set while searching, rotated part before current file, is the order in which the builder
 * sees the lines. The first path or file that fails ends the work with an error naming it.
 */
#include "app/report/ReportInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

namespace report {

namespace fs = std::filesystem;

namespace {

// The record files a data folder holds, each after its rotated part.
const char* const kProfileFiles[] = {
    "analytics.1.jsonl",   "analytics.jsonl",   "adnetwork.1.jsonl", "adnetwork.jsonl",
    "attribution.1.jsonl", "attribution.jsonl", "play.1.jsonl",      "play.jsonl"};

bool IsRegular(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// One record file is enough: a folder holding only play.jsonl already counts as a single player.
bool IsProfile(const fs::path& dir) {
    for (const char* f : kProfileFiles)
        if (IsRegular(dir / f)) return true;
    return false;
}

// Files keep the table's order, so a kind's rotated part comes just before its current file, and
// kinds follow one another without being merged by time.
PlayerFiles Profile(const fs::path& dir) {
    PlayerFiles p;
    p.name = dir.string();
    for (const char* f : kProfileFiles)
        if (IsRegular(dir / f)) p.files.push_back((dir / f).string());
    return p;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

/// Collected files under `dir` (and profiles in its sub-folders), grouped by stem.
void Collect(const fs::path& dir, std::vector<PlayerFiles>* out, int depth) {
    // Directory iteration has no defined order, so the paths are gathered first and sorted to give
    // the same list on each run. A listing error ends the loop without throwing and keeps what was
    // gathered.
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    std::map<std::string, PlayerFiles> loose;  // by stem, without ".1"
    for (const fs::path& e : entries) {
        const std::string name = e.filename().string();
        if (IsRegular(e) && EndsWith(name, ".jsonl")) {
            // Cuts the six characters of ".jsonl", then a ".1" if there is one: "bob.1.jsonl" and
            // "bob.jsonl" both give "bob" and become one player.
            std::string stem = name.substr(0, name.size() - 6);
            const bool rotated = EndsWith(stem, ".1");
            if (rotated) stem.resize(stem.size() - 2);
            PlayerFiles& p = loose[stem];
            p.name = (dir / stem).string();
            // The rotated part is the older one: it goes first.
            if (rotated)
                p.files.insert(p.files.begin(), e.string());
            else
                p.files.push_back(e.string());
        } else if (depth < 8 && fs::is_directory(e, ec)) {
            // A profile is taken whole and not searched further; another folder is searched in
            // turn. Links to folders are followed, so the depth limit also ends a cycle of links.
            if (IsProfile(e))
                out->push_back(Profile(e));
            else
                Collect(e, out, depth + 1);
        }
    }
    // Loose players come after those found in this folder's sub-folders, sorted by stem.
    for (auto& [stem, p] : loose) out->push_back(std::move(p));
}

}  // namespace

// Paths are handled in the order given and are not compared with each other, so naming a file
// twice lists its player twice.
engine::Result<std::vector<PlayerFiles>> FindPlayers(const std::vector<std::string>& paths) {
    std::vector<PlayerFiles> players;
    for (const std::string& path : paths) {
        std::error_code ec;
        const fs::path p(path);
        if (!fs::exists(p, ec)) return engine::Fail(path + ": no such file or folder");
        if (fs::is_directory(p, ec)) {
            // The list may already hold players from earlier paths, so the count before the search
            // shows whether this folder added one.
            const std::size_t before = players.size();
            if (IsProfile(p))
                players.push_back(Profile(p));
            else
                Collect(p, &players, 0);
            if (players.size() == before)
                return engine::Fail(path + ": no analytics recorded in this folder");
        } else if (IsRegular(p)) {
            // A file named directly stands alone: its rotated part is not looked for.
            players.push_back(PlayerFiles{path, {path}});
        } else {
            return engine::Fail(path + ": not a regular file");
        }
    }
    return players;
}

namespace {

/// Reads `path` a block at a time and hands each line to the builder.
engine::Result<void> ReadFile(const std::string& path, ReportBuilder& builder,
                              std::size_t maxLine) {
    // O_NONBLOCK: a pipe or device put in a record's place must not hang the report.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return engine::Fail(path + ": cannot be read: " + std::strerror(errno));
    // The check is made on the open descriptor, not the path, so the file checked is the one then
    // read, even if the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return engine::Fail(path + ": not a regular file");
    }
    std::string line;
    line.reserve(1024);
    bool overlong = false;
    long lineNo = 0;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may overwrite errno, so the reason is saved first.
            const int err = errno;
            ::close(fd);
            return engine::Fail(path + ": cannot be read: " + std::strerror(err));
        }
        if (n == 0) break;
        const char* p = buf;
        const char* end = buf + n;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
            const char* stop = nl ? nl : end;
            if (!overlong) {
                // The length is tested before appending, so `line` never holds more than maxLine
                // bytes. With a limit of 65536, 65000 bytes kept and 1000 more arriving drop the
                // line, and the rest is skipped up to its newline.
                if (line.size() + std::size_t(stop - p) > maxLine) {
                    overlong = true;
                    line.clear();
                } else {
                    line.append(p, stop);
                }
            }
            // The line goes on in the next block; what was read of it stays in `line`, or in
            // `overlong` if it was too long.
            if (!nl) break;
            // Empty and overlong lines are numbered too, so the numbers match the file's own, from
            // 1.
            ++lineNo;
            if (overlong)
                builder.AddLine("{overlong", path, lineNo);  // counted as unreadable
            else
                builder.AddLine(line, path, lineNo);
            line.clear();
            overlong = false;
            p = nl + 1;
        }
    }
    ::close(fd);
    // A last line without its newline: a batch cut short by a full disk or a kill.
    if (overlong || !line.empty()) builder.AddLine(overlong ? "{overlong" : line, path, lineNo + 1);
    return {};
}

}  // namespace

engine::Result<void> ReadPlayers(const std::vector<PlayerFiles>& players, ReportBuilder& builder,
                                 std::size_t maxLine) {
    // An error returns at once: earlier lines have already gone to the builder, and EndPlayer is
    // not called for the player being read.
    for (const PlayerFiles& p : players) {
        builder.BeginPlayer();
        for (const std::string& f : p.files) {
            auto r = ReadFile(f, builder, maxLine);
            if (!r.ok()) return r;
        }
        builder.EndPlayer();
    }
    return {};
}

}  // namespace report
