#pragma once
// The headless driver's script: one command a line, '#' starts a comment.
//   advance S | tap car I | tap at X Y | tap slot R | press PATH
//   pref KEY VALUE | state | sort | shuffle | continue | vip | hint | network on|off | quit
//   ad fill on|off | ad loadfail | ad showfail | ad reward | ad close
//   focus lost|gained | clock YYYY-MM-DD HH:MM
#include <fstream>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

class HeadlessGame;

enum class ScriptStep { Continue, Quit };

/// Runs one line; errors say why (the caller adds the line number).
engine::Result<ScriptStep> RunScriptLine(HeadlessGame& game, std::string_view line,
                                         std::ostream& out);

/// Runs a whole script. On a bad line prints "line N: reason" to `err` (with `name`:
/// "NAME: line N: reason") and returns 2; else 0. `stopped`, when given, is asked before
/// each line: true ends the script there (a window closed during a replay).
int RunScript(HeadlessGame& game, std::istream& in, std::ostream& out, std::ostream& err,
              const std::function<bool()>& stopped = {}, std::string_view name = {});

/// The script at `path` to read: standard input for "-", else the file, opened into `file`.
engine::Result<std::istream*> OpenScript(const std::string& path, std::ifstream& file);
