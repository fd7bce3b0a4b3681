#include "services/Analytics.h"

#include <algorithm>
#include <utility>

#include "engine/platform/Log.h"

namespace {
struct Entry {
    int id;
    Analytics::Sink sink;
};
std::vector<Entry>& Sinks() {
    static std::vector<Entry> sinks;
    return sinks;
}
int g_nextId = 1;
}  // namespace

void Analytics::LogEvent(std::string_view name) {
    if (engine::log::Wanted(engine::log::Level::Debug))
        engine::log::Debug("analytics: " + std::string(name));
    // Index loop: a sink may add or remove sinks.
    for (size_t i = 0; i < Sinks().size(); ++i) Sinks()[i].sink(name);
}

int Analytics::AddSink(Sink sink) {
    int id = g_nextId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Analytics::RemoveSink(int id) {
    auto& s = Sinks();
    s.erase(std::remove_if(s.begin(), s.end(), [id](const Entry& e) { return e.id == id; }),
            s.end());
}

Analytics::Recorder::Recorder() {
    id_ = AddSink([this](std::string_view n) { events.emplace_back(n); });
}
Analytics::Recorder::~Recorder() {
    RemoveSink(id_);
}

std::vector<std::string> Analytics::Recorder::Take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
}

bool Analytics::Recorder::Has(std::string_view name) const {
    return std::find(events.begin(), events.end(), name) != events.end();
}
