/*
 * Passes each event to the debug log, the current engine's analytics service and then the attached
 * sinks. Calls without parameters reduce to those with them, so there is a single delivery path. A
 * Recorder is itself a sink for as long as it lives, filling two parallel lists that its take
 * calls empty together.
 */
#include "services/Analytics.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"

namespace {
struct Entry {
    int id;
    Analytics::ParamSink sink;
};
std::vector<Entry>& Sinks() {
    // Built on first use, so a sink added during another file's static initialisation finds a live
    // list.
    static std::vector<Entry> sinks;
    return sinks;
}
int g_nextId = 1;
const Analytics::Params kNoParams;
}  // namespace

void Analytics::LogEvent(std::string_view name) {
    LogEvent(name, kNoParams);
}

void Analytics::LogEvent(std::string_view name, const Params& params) {
    // Tested first so that the message is built only when it is wanted.
    if (engine::log::Wanted(engine::log::Level::Debug))
        engine::log::Debug("analytics: " + std::string(name));
    if (engine::Engine::HasCurrent())
        if (auto& service = engine::Engine::Current().services().analytics)
            service->LogEvent(name, params);
    // Index loop: a sink may add or remove sinks.
    for (size_t i = 0; i < Sinks().size(); ++i) Sinks()[i].sink(name, params);
}

int Analytics::AddSink(Sink sink) {
    // The wrapper drops the parameters, letting one list hold both kinds of sink.
    return AddSink(ParamSink([s = std::move(sink)](std::string_view n, const Params&) { s(n); }));
}

int Analytics::AddSink(ParamSink sink) {
    // Ids count up from 1 and are not reused, so removing twice is harmless.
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
    id_ = AddSink(ParamSink([this](std::string_view n, const Params& p) {
        events.emplace_back(n);
        params.push_back(p);
    }));
}
Analytics::Recorder::~Recorder() {
    RemoveSink(id_);
}

std::vector<std::string> Analytics::Recorder::Take() {
    std::vector<std::string> out;
    out.swap(events);
    params.clear();
    return out;
}

std::vector<Analytics::Recorder::Logged> Analytics::Recorder::TakeLogged() {
    std::vector<Logged> out;
    out.reserve(events.size());
    // With three names but two parameter lists, the third entry gets empty parameters.
    for (size_t i = 0; i < events.size(); ++i)
        out.push_back({std::move(events[i]), i < params.size() ? std::move(params[i]) : Params{}});
    events.clear();
    params.clear();
    return out;
}

bool Analytics::Recorder::Has(std::string_view name) const {
    return std::find(events.begin(), events.end(), name) != events.end();
}
