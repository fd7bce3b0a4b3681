/*
 * Writes analytics events as JSON lines into a record store. LogEvent builds each line at once,
 * with its time and sequence number, then appends it if collection is on or holds it in memory if
 * not. Held lines go out through Deliver, which Poll, the next LogEvent and the destructor call,
 * so they reach the store before newer ones. The mutex guards only the held list; the line buffer
 * and sequence counter are used outside it, so LogEvent calls must not overlap.
 */
#include "engine/platform/LocalAnalytics.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <random>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
std::int64_t SystemMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

std::string LocalAnalytics::NewSessionId() {
    std::random_device rd;
    // The clock is mixed in with the random bits, so the id does not rest on the random device
    // alone.
    std::uint64_t v = (std::uint64_t(rd()) << 32) ^ rd() ^ std::uint64_t(SystemMillis());
    static const char* hex = "0123456789abcdef";
    std::string s(16, '0');
    // Fills from the last character back, four bits at a time, so leading zeros stay and the id
    // always has 16 digits: 0x2f ends in "2f".
    for (int i = 15; i >= 0; --i, v >>= 4) s[size_t(i)] = hex[v & 15];
    return s;
}

namespace {
void AppendJsonString(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        // Unsigned, so bytes from 0x80 up are not negative and do not pass for control characters
        // below. They are copied unchanged, which leaves UTF-8 text as it is.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

template <typename Int>
void AppendInt(std::string& out, Int v) {
    // The longest 64-bit value takes 20 characters, sign included. to_chars adds no terminator, so
    // the length comes from the returned pointer.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, std::size_t(r.ptr - buf));
}

void AppendDouble(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";  // as JSON has no infinity
        return;
    }
    // nlohmann's own shortest form, so a line reads as its dump wrote it.
    char buf[64];
    const char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, std::size_t(end - buf));
}
}  // namespace

// Appends to out without clearing it and adds no newline. Session "a", sequence 1, name "x" and
// one parameter n = 3 at time 5 give {"time":5,"session":"a","seq":1,"name":"x","params":{"n":3}}.
void LocalAnalytics::AppendLine(std::string& out, std::int64_t time, std::string_view session,
                                std::uint64_t seq, std::string_view name,
                                const AnalyticsParams& params) {
    out += "{\"time\":";
    AppendInt(out, time);
    out += ",\"session\":";
    AppendJsonString(out, session);
    out += ",\"seq\":";
    AppendInt(out, seq);
    out += ",\"name\":";
    AppendJsonString(out, name);
    out += ",\"params\":{";
    bool first = true;
    for (const AnalyticsParam& a : params) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, a.name);
        out += ':';
        if (const auto* text = std::get_if<std::string>(&a.value))
            AppendJsonString(out, *text);
        else if (const auto* number = std::get_if<double>(&a.value))
            AppendDouble(out, *number);
        else
            AppendInt(out, std::get<std::int64_t>(a.value));
    }
    out += "}}";
}

std::string LocalAnalytics::Line(std::int64_t time, const std::string& session, std::uint64_t seq,
                                 std::string_view name, const AnalyticsParams& params) {
    std::string out;
    AppendLine(out, time, session, seq, name, params);
    return out;
}

LocalAnalytics::LocalAnalytics(std::unique_ptr<RecordStore> store, Options options)
    : store_(std::move(store)), options_(std::move(options)) {
    // An empty session option means a fresh id for each instance.
    session_ = options_.session.empty() ? NewSessionId() : options_.session;
    if (!options_.clock) options_.clock = SystemMillis;
}

LocalAnalytics::~LocalAnalytics() {
    // A thread still joinable when destroyed would end the program, and the callback it runs may
    // still switch collection on. Deliver therefore comes after the join; lines held with
    // collection off are dropped.
    if (worker_.joinable()) worker_.join();
    Deliver();
    store_->Flush();
}

void LocalAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // Copied so that the task owns both the check and the callback when it runs on the worker.
    auto check = options_.check;
    auto run = [check, done = std::move(done)] {
        done(check ? check() : DependencyStatus::Available);
    };
    if (!options_.asyncCheck) {
        run();
        return;
    }
    // Assigning over a joinable thread would terminate the program, so a second check first waits
    // for the earlier one to finish.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread(std::move(run));
}

void LocalAnalytics::SetCollectionEnabled(bool enabled) {
    enabled_ = enabled;  // held events go out on the main thread, at the next Poll or event
}

std::size_t LocalAnalytics::held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_.size();
}

void LocalAnalytics::LogEvent(std::string_view name, const AnalyticsParams& params) {
    // One buffer for every line: after the first events a line costs no allocation.
    line_.clear();
    // The sequence number advances for held events too, so the numbering shows the order of
    // logging whatever the collection state.
    AppendLine(line_, options_.clock(), session_, ++seq_, name, params);
    if (enabled_) {
        Deliver();  // what was held goes first
        store_->Append(line_);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    held_.push_back(line_);
}

void LocalAnalytics::Deliver() {
    if (!enabled_) return;
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (held_.empty()) return;
        // Takes the whole list under the lock and leaves an empty one, so the store is written to
        // without holding the mutex.
        lines.swap(held_);
    }
    for (const std::string& l : lines) store_->Append(l);
}

void LocalAnalytics::Poll(double realNow) {
    Deliver();
    // Counts from the last flush made here: with flushSeconds at 10, a flush at 100 is followed by
    // one at 110 or later.
    if (realNow - lastFlush_ >= options_.flushSeconds) {
        lastFlush_ = realNow;
        store_->Flush();
    }
}

}  // namespace engine
