#pragma once
// Analytics events. Every event goes to the sinks that are attached; the
// recording sink keeps names in order so tests and the headless driver can
// read what was logged. The event data is transient: sinks copy what they keep.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Analytics {
  public:
    using Sink = std::function<void(std::string_view eventName)>;

    /// Logs one event by name ("START_LEVEL_001", "BUTTON_SORT_OPEN", ...).
    static void LogEvent(std::string_view name);
    /// Adds a sink; returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    /// Keeps every event logged while it lives.
    class Recorder {
      public:
        Recorder();
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;
        std::vector<std::string> events;
        /// Returns the events since the last call and forgets them.
        std::vector<std::string> Take();
        bool Has(std::string_view name) const;

      private:
        int id_;
    };
};
