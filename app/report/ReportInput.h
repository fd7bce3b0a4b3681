#pragma once
// Where a report's records come from: profiles (data folders holding
// analytics.jsonl), folders of files collected from many players, or single
// files. Each profile, and each collected file with its rotated part
// (name.1.jsonl before name.jsonl), is one player. Files are read a block at
// a time, so memory does not grow with their length.
#include <string>
#include <vector>

#include "app/report/ReportBuilder.h"
#include "engine/core/Result.h"

namespace report {

/// One player's files, oldest first.
struct PlayerFiles {
    std::string name;  // the profile folder or the collected file's stem
    std::vector<std::string> files;
};

/// The players under `paths`, in a stable order. A path that does not exist,
/// or a folder without any record file, is an error naming it.
engine::Result<std::vector<PlayerFiles>> FindPlayers(const std::vector<std::string>& paths);

/// Feeds every line of the players' files to `builder`. Only regular files are
/// read; a line longer than `maxLine` bytes counts as unreadable. An error names
/// a file that cannot be read.
engine::Result<void> ReadPlayers(const std::vector<PlayerFiles>& players, ReportBuilder& builder,
                                 std::size_t maxLine = 1 << 16);

}  // namespace report
