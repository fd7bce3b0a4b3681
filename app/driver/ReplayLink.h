#pragma once
// Replay links and the driver's scripts: a script of waits and car taps
// becomes a link, and a link the script that plays it.
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "game/ReplayLink.h"

/// The replay of a driver script that waits and taps cars (comments and
/// `state` are skipped); any other command cannot go into a link.
engine::Result<Replay> ReplayOfScript(std::string_view script, int level);
/// The driver script that plays the replay, ending on `state`.
std::string ScriptOfReplay(const Replay& replay);
