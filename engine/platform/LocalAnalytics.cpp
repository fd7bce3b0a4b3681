#include "engine/platform/LocalAnalytics.h"

#include <chrono>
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
    std::uint64_t v = (std::uint64_t(rd()) << 32) ^ rd() ^ std::uint64_t(SystemMillis());
    static const char* hex = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[size_t(i)] = hex[v & 15];
    return s;
}

std::string LocalAnalytics::Line(std::int64_t time, const std::string& session, std::uint64_t seq,
                                 std::string_view name, const AnalyticsParams& params) {
    nlohmann::ordered_json j;
    j["time"] = time;
    j["session"] = session;
    j["seq"] = seq;
    j["name"] = std::string(name);
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const AnalyticsParam& a : params)
        std::visit([&](const auto& v) { p[a.name] = v; }, a.value);
    j["params"] = p;
    return j.dump();
}

LocalAnalytics::LocalAnalytics(std::unique_ptr<RecordStore> store, Options options)
    : store_(std::move(store)), options_(std::move(options)) {
    session_ = options_.session.empty() ? NewSessionId() : options_.session;
    if (!options_.clock) options_.clock = SystemMillis;
}

LocalAnalytics::~LocalAnalytics() {
    if (worker_.joinable()) worker_.join();
    Deliver();
    store_->Flush();
}

void LocalAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    auto check = options_.check;
    auto run = [check, done = std::move(done)] {
        done(check ? check() : DependencyStatus::Available);
    };
    if (!options_.asyncCheck) {
        run();
        return;
    }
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
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.push_back(Line(options_.clock(), session_, ++seq_, name, params));
    }
    if (enabled_) Deliver();
}

void LocalAnalytics::Deliver() {
    if (!enabled_) return;
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines.swap(held_);
    }
    for (std::string& l : lines) store_->Append(std::move(l));
}

void LocalAnalytics::Poll(double realNow) {
    Deliver();
    if (realNow - lastFlush_ >= options_.flushSeconds) {
        lastFlush_ = realNow;
        store_->Flush();
    }
}

}  // namespace engine
