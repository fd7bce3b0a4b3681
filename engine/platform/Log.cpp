#include "engine/platform/Log.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

#if !defined(__EMSCRIPTEN__)
#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_sinks.h>
#endif

// Lines are plain: "[level] message". On the desktop they go to stderr through
// spdlog (stdout belongs to the headless driver's JSON); the web build prints
// Debug/Info to stdout (console.log) and Warn/Error to stderr (console.error).
//
// Writes may come from another thread (an SDK callback), so the capture chain
// is guarded by a mutex; the game itself logs from the main thread only.

namespace engine::log {

namespace {

std::atomic<Level> g_minimum{Level::Info};
std::mutex g_captureMutex;
Capture* g_topCapture = nullptr;  // guarded by g_captureMutex

#if !defined(__EMSCRIPTEN__)
spdlog::logger& Sink() {
    // A private logger (not in spdlog's registry): nothing else can replace it
    // or change its pattern. Filtering is ours, so it passes every level.
    static spdlog::logger* logger = [] {
        auto* l = new spdlog::logger("carpark", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        l->set_pattern("[%l] %v");
        l->set_level(spdlog::level::trace);
        l->flush_on(spdlog::level::trace);
        return l;
    }();  // leaked on purpose: usable from static destructors
    return *logger;
}

spdlog::level::level_enum ToSpdlog(Level level) {
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}
#else
const char* LevelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warn:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "?";
}
#endif

}  // namespace

void Write(Level level, std::string_view message) {
    {
        std::lock_guard lock(g_captureMutex);
        for (Capture* c = g_topCapture; c; c = c->previous_) {
            c->lines.emplace_back(message);
            c->levels.push_back(level);
        }
    }
    if (level < g_minimum.load(std::memory_order_relaxed)) return;
#if !defined(__EMSCRIPTEN__)
    Sink().log(ToSpdlog(level), spdlog::string_view_t(message.data(), message.size()));
#else
    std::FILE* out = level >= Level::Warn ? stderr : stdout;
    std::fprintf(out, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                 message.data());
#endif
}

std::string Clip(std::string_view text, std::size_t max) {
    if (text.size() <= max) return std::string(text);
    std::string out(text.substr(0, max));
    out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n));
        std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    }
    va_end(args);
    return out;
}

bool Wanted(Level level) {
    if (level >= g_minimum.load(std::memory_order_relaxed)) return true;
    std::lock_guard lock(g_captureMutex);
    return g_topCapture != nullptr;
}

void SetMinimumLevel(Level level) {
    g_minimum.store(level, std::memory_order_relaxed);
}

Capture::Capture() {
    std::lock_guard lock(g_captureMutex);
    previous_ = g_topCapture;
    g_topCapture = this;
}

Capture::~Capture() {
    std::lock_guard lock(g_captureMutex);
    // Captures are scoped, so normally this is the top; unlink it wherever it is.
    for (Capture** p = &g_topCapture; *p; p = &(*p)->previous_) {
        if (*p == this) {
            *p = previous_;
            break;
        }
    }
}

bool Capture::Contains(std::string_view text) const {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine::log
