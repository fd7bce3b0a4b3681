#pragma once
// Plain log lines. Desktop writes through spdlog, the web build to the console.
// Tests can capture lines with log::Capture.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error };

void Write(Level level, std::string_view message);
inline void Debug(std::string_view m) {
    Write(Level::Debug, m);
}
inline void Info(std::string_view m) {
    Write(Level::Info, m);
}
inline void Warn(std::string_view m) {
    Write(Level::Warn, m);
}
inline void Error(std::string_view m) {
    Write(Level::Error, m);
}

/// printf-style formatting into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// A value for a log line: `text` itself up to `max` bytes, else its start and
/// its length, so an outside value of any size costs one short line.
std::string Clip(std::string_view text, std::size_t max = 240);

/// Silences stderr output below `level` (the headless driver keeps stdout clean).
void SetMinimumLevel(Level level);
/// Whether a line at `level` goes anywhere (the minimum level, or a Capture):
/// a caller that builds its message checks first, so a silenced line costs nothing.
bool Wanted(Level level);

/// While alive, every line written is also appended to `lines` (nestable).
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    bool Contains(std::string_view text) const;
    std::vector<std::string> lines;
    std::vector<Level> levels;  // each line's level

  private:
    friend void Write(Level level, std::string_view message);
    Capture* previous_;
};

}  // namespace engine::log
