#pragma once
// Every recording played the way a player meets its level: one run of the
// shipped list from a fresh profile, each level's recording started a few
// frames late or early, and between levels the real win popup (No thanks,
// the coins landing, the next level built). After the last level the run
// goes round to the tail's first once more.
#include <string>
#include <vector>

namespace levelkit {

struct ChainResult {
    int played = 0;                     // recordings played, over every offset
    std::vector<std::string> failures;  // one line each: offset, level, what happened
};

/// Plays the chain once per offset (frames; positive: the recording starts
/// late, negative: early). `assetsDir` holds config/ and levels/ with
/// levels/solutions/.
ChainResult ChainRecordings(const std::string& assetsDir, const std::vector<int>& offsets);

}  // namespace levelkit
