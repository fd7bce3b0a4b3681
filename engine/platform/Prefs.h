#pragma once
// Key-value preference store: integers and strings under text keys, kept
// across runs. Backends: SQLite in the user's data directory (desktop; a write
// is durable when the call returns), memory (tests), localStorage (web).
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
};

/// Keeps everything in memory; what tests use.
std::unique_ptr<PrefsBackend> MakeMemoryPrefs();

#if !defined(__EMSCRIPTEN__)
/// Opens (or creates) the SQLite store at `path`. A damaged file is renamed to
/// `path` + ".damaged-<unix time>" and a fresh store replaces it, with one log
/// line; only a store that cannot be created at all is an error.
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
}  // namespace Prefs

}  // namespace engine
