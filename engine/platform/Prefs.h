#pragma once
// Key-value preference store: integers and strings under text keys, kept
// across runs. Backends: SQLite in the user's data directory (desktop), memory
// (tests), localStorage (web).
//
// A write never blocks a frame for long and is never dropped: it is durable
// when the call returns unless the medium refuses it for now (another process
// holds the store's lock, the browser's storage is full). Then the store keeps
// the latest value of each key, reads see it, the engine retries once a frame
// (Retry) and the store tries once more, waiting longer, when it closes.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

class PrefsBackend {
  public:
    virtual ~PrefsBackend() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual std::optional<int> GetInt(std::string_view key) const = 0;
    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;

    /// Called once a frame with the engine's real-time clock (seconds): tries
    /// the writes still waiting now and then, never waiting long.
    virtual void Retry(double now) { (void)now; }
    /// Saves what waits, waiting up to a couple of seconds (the game is closing).
    /// False when something could still not be saved.
    virtual bool Flush() { return true; }
    /// True while a written value is not saved: writes are refused for now, or
    /// the store is read-only. The game tells the player.
    virtual bool SavesFailing() const { return false; }
};

/// Keeps everything in memory; what tests use.
std::unique_ptr<PrefsBackend> MakeMemoryPrefs();
/// Keeps everything in memory in place of a store that could not be opened:
/// SavesFailing() is always true, so the player is told progress is not saved.
std::unique_ptr<PrefsBackend> MakeUnsavedPrefs();

#if !defined(__EMSCRIPTEN__)
/// Opens (or creates) the SQLite store at `path`. A damaged file is renamed to
/// `path` + ".damaged-<unix time>" and a fresh store replaces it, with one log
/// line. A store that cannot be written (the file or its folder is read-only)
/// opens read-only, with one log line: its values are read, writes are kept in
/// memory until the game closes and SavesFailing() is true. Only a store that
/// cannot be opened or created at all is an error (the game then plays on
/// MakeUnsavedPrefs and leaves the file as it is); a path that is not a
/// regular file (a folder, a pipe, a link to nothing) is refused unopened.
Result<std::unique_ptr<PrefsBackend>> OpenSqlitePrefs(const std::string& path);
/// The user's data directory for the game ($XDG_DATA_HOME/carpark or
/// ~/.local/share/carpark), created if missing.
Result<std::string> UserDataDirectory();
#else
std::unique_ptr<PrefsBackend> MakeLocalStoragePrefs();
#endif

/// The store of the current engine.
namespace Prefs {
bool HasKey(std::string_view key);
int GetInt(std::string_view key, int fallback = 0);
void SetInt(std::string_view key, int value);
std::string GetString(std::string_view key, std::string_view fallback = {});
void SetString(std::string_view key, std::string_view value);
void DeleteKey(std::string_view key);
/// The current store's SavesFailing().
bool SavesFailing();
}  // namespace Prefs

}  // namespace engine
