#pragma once
// Analytics events. Each event goes to the current engine's analytics service
// (which holds it until collection is switched on, then keeps it: a file, the
// page's localStorage or memory) and to the sinks that are attached; the
// recording sink keeps names and parameters in order so tests and the headless
// driver can read what was logged. Sinks copy what they keep.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AnalyticsService.h"

class Analytics {
  public:
    using Params = engine::AnalyticsParams;
    using Sink = std::function<void(std::string_view eventName)>;
    using ParamSink = std::function<void(std::string_view eventName, const Params& params)>;

    /// Logs one event by name ("START_LEVEL_001", "BUTTON_SORT_OPEN", ...). Any time; without
    /// a current engine only the sinks hear it.
    static void LogEvent(std::string_view name);
    /// Logs one event with named parameters, kept in this order.
    static void LogEvent(std::string_view name, const Params& params);
    /// Adds a sink (process-wide, until removed); returns its id for RemoveSink. A sink may
    /// add or remove sinks while it is told of an event.
    static int AddSink(Sink sink);
    static int AddSink(ParamSink sink);
    static void RemoveSink(int id);

    /// Keeps every event logged while it lives.
    class Recorder {
      public:
        struct Logged {
            std::string name;
            Params params;
        };
        Recorder();
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;
        std::vector<std::string> events;
        /// Parameters of each entry of `events` (empty for a bare event).
        std::vector<Params> params;
        /// Returns the events since the last call and forgets them.
        std::vector<std::string> Take();
        /// The same, with their parameters.
        std::vector<Logged> TakeLogged();
        bool Has(std::string_view name) const;

      private:
        int id_;
    };
};
