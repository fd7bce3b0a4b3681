#if !defined(__EMSCRIPTEN__)

// The desktop preference store: one SQLite file, one table.
//
//   prefs (key TEXT PRIMARY KEY, kind 'int' | 'string', int_value, text_value)
//
// Every statement is prepared once with bound parameters; no SQL is ever built
// from a key or a value. Each write is its own autocommit transaction, so it is
// on disk when the call returns: the journal is WAL with synchronous FULL (the
// WAL is fsynced at every commit). WAL was chosen over DELETE because DELETE
// needs synchronous EXTRA to be durable across a power cut (the journal unlink
// must reach the disk too) and costs more fsyncs per write. Where WAL is not
// available (a filesystem without shared memory) the store stays in the mode
// SQLite gives it and uses synchronous EXTRA instead.
//
// A damaged file (not a database, failing quick_check, or a schema the store
// cannot use) is moved aside, with any -wal/-shm/-journal file still beside it
// (SQLite drops invalid ones itself), and a fresh store replaces it. Anything
// else (no permission, locked by another process, disk errors) is reported as
// an error and the file is left alone.

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'string')),"
    " int_value INTEGER,"
    " text_value TEXT)";
constexpr const char* kGet = "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1";
constexpr const char* kPut =
    "INSERT INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind,"
    " int_value = excluded.int_value, text_value = excluded.text_value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

enum class Outcome { Ok, Damaged, Failed };

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty view must stay ''.
    sqlite3_bind_text64(s, index, text.data() ? text.data() : "",
                        static_cast<sqlite3_uint64>(text.size()), SQLITE_STATIC, SQLITE_UTF8);
}

/// Resets a statement and drops its (borrowed) bindings when the scope ends.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
    ~StatementUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* s_;
};

/// The open connection and its prepared statements, released together.
struct Handles {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;

    Handles() = default;
    Handles(Handles&& o) noexcept : db(o.db), get(o.get), put(o.put), del(o.del) {
        o.db = nullptr;
        o.get = o.put = o.del = nullptr;
    }
    Handles& operator=(Handles&&) = delete;
    ~Handles() {
        sqlite3_finalize(get);
        sqlite3_finalize(put);
        sqlite3_finalize(del);
        sqlite3_close_v2(db);
    }
};

class SqlitePrefs final : public PrefsBackend {
  public:
    explicit SqlitePrefs(Handles h) : h_(std::move(h)) {}

    bool HasKey(std::string_view key) const override {
        StatementUse use(h_.get);
        BindText(h_.get, 1, key);
        return Step(h_.get, "read", key) == SQLITE_ROW;
    }

    std::optional<int> GetInt(std::string_view key) const override {
        StatementUse use(h_.get);
        BindText(h_.get, 1, key);
        if (Step(h_.get, "read", key) != SQLITE_ROW || !KindIs("int")) return std::nullopt;
        if (sqlite3_column_type(h_.get, 1) != SQLITE_INTEGER) return std::nullopt;
        const sqlite3_int64 v = sqlite3_column_int64(h_.get, 1);
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        return static_cast<int>(v);
    }

    std::optional<std::string> GetString(std::string_view key) const override {
        StatementUse use(h_.get);
        BindText(h_.get, 1, key);
        if (Step(h_.get, "read", key) != SQLITE_ROW || !KindIs("string")) return std::nullopt;
        if (sqlite3_column_type(h_.get, 2) != SQLITE_TEXT) return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(h_.get, 2));
        const int n = sqlite3_column_bytes(h_.get, 2);
        return std::string(text ? text : "", static_cast<size_t>(n));
    }

    void SetInt(std::string_view key, int value) override {
        StatementUse use(h_.put);
        BindText(h_.put, 1, key);
        BindText(h_.put, 2, "int");
        sqlite3_bind_int64(h_.put, 3, value);
        sqlite3_bind_null(h_.put, 4);
        Step(h_.put, "write", key);
    }

    void SetString(std::string_view key, std::string_view value) override {
        StatementUse use(h_.put);
        BindText(h_.put, 1, key);
        BindText(h_.put, 2, "string");
        sqlite3_bind_null(h_.put, 3);
        BindText(h_.put, 4, value);
        Step(h_.put, "write", key);
    }

    void DeleteKey(std::string_view key) override {
        StatementUse use(h_.del);
        BindText(h_.del, 1, key);
        Step(h_.del, "delete", key);
    }

  private:
    /// Steps once; a failure is logged (nothing is thrown to the game).
    int Step(sqlite3_stmt* s, const char* what, std::string_view key) const {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            log::Error(log::Format("prefs: could not %s \"%.*s\": %s", what,
                                   static_cast<int>(key.size()), key.data(),
                                   sqlite3_errmsg(h_.db)));
        return rc;
    }

    bool KindIs(const char* kind) const {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(h_.get, 0));
        return k && std::strcmp(k, kind) == 0;
    }

    Handles h_;
};

/// Opens `path` and checks it can serve as the store. On Ok, `out` holds it;
/// otherwise `why` says what went wrong and the file is closed.
class Opener {
  public:
    Outcome Open(const std::string& path, std::unique_ptr<PrefsBackend>& out, std::string& why) {
        const Outcome result = Try(path);
        if (result == Outcome::Ok)
            out = std::make_unique<SqlitePrefs>(std::move(h_));
        else
            why = why_;
        return result;
    }

  private:
    Outcome Try(const std::string& path) {
        int rc = sqlite3_open_v2(path.c_str(), &h_.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc != SQLITE_OK) return Fault(rc, false);
        sqlite3_busy_timeout(h_.db, 2000);

        // The file's own health. A file that is not a database fails here.
        std::string check;
        if (Outcome o = Query("PRAGMA quick_check", check, false); o != Outcome::Ok) return o;
        if (check != "ok") {
            why_ = "quick_check: " + check;
            return Outcome::Damaged;
        }

        std::string mode;
        if (Outcome o = Query("PRAGMA journal_mode = WAL", mode, false); o != Outcome::Ok) return o;
        const char* sync =
            mode == "wal" ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = EXTRA";
        if (Outcome o = Query(sync, check, false); o != Outcome::Ok) return o;

        // The schema: a "prefs" object we cannot use (other columns, no unique
        // key, a view) makes creating or preparing fail with a plain error.
        if (Outcome o = Query(kSchema, check, true); o != Outcome::Ok) return o;
        if (Outcome o = Prepare(kGet, h_.get); o != Outcome::Ok) return o;
        if (Outcome o = Prepare(kPut, h_.put); o != Outcome::Ok) return o;
        if (Outcome o = Prepare(kDelete, h_.del); o != Outcome::Ok) return o;
        return Outcome::Ok;
    }

    /// Runs one statement to the end; `first` gets the first column of its first row.
    Outcome Query(const char* sql, std::string& first, bool schema) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(h_.db, sql, -1, &s, nullptr);
        if (rc != SQLITE_OK) return Fault(rc, schema);
        first.clear();
        bool haveRow = false;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (!haveRow && sqlite3_column_count(s) > 0) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                if (t) first = t;
            }
            haveRow = true;
        }
        sqlite3_finalize(s);
        return rc == SQLITE_DONE ? Outcome::Ok : Fault(rc, schema);
    }

    Outcome Prepare(const char* sql, sqlite3_stmt*& s) {
        const int rc = sqlite3_prepare_v2(h_.db, sql, -1, &s, nullptr);
        return rc == SQLITE_OK ? Outcome::Ok : Fault(rc, true);
    }

    /// A file that is not a database or is corrupt is damaged; so is a schema
    /// error. Other codes (permissions, locks, I/O) are not the file's content.
    Outcome Fault(int rc, bool schema) {
        why_ = h_.db ? sqlite3_errmsg(h_.db) : sqlite3_errstr(rc);
        switch (rc & 0xff) {
            case SQLITE_NOTADB:
            case SQLITE_CORRUPT:
                return Outcome::Damaged;
            case SQLITE_ERROR:
                return schema ? Outcome::Damaged : Outcome::Failed;
            default:
                return Outcome::Failed;
        }
    }

    Handles h_;
    std::string why_;
};

/// Moves `from` to `to`, or failing that deletes it. False when it is still there.
bool MoveOrRemove(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (!fs::exists(from, ec)) return true;
    fs::rename(from, to, ec);
    if (!ec) return true;
    return fs::remove(from, ec) && !ec;
}

/// Moves a damaged store (and its companions, which must never be paired with
/// the fresh file) to path + ".damaged-<unix time>".
Result<std::string> SetAside(const std::string& path) {
    const std::string stem =
        path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = stem;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)  // twice in one second: keep both
        target = stem + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) return Fail("prefs: cannot move damaged " + path + " aside: " + ec.message());
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (!MoveOrRemove(path + suffix, target + suffix))
            return Fail("prefs: cannot move " + path + suffix + " aside");
    return target;
}

}  // namespace

Result<std::unique_ptr<PrefsBackend>> OpenSqlitePrefs(const std::string& path) {
    std::unique_ptr<PrefsBackend> store;
    std::string why;
    Outcome o = Opener().Open(path, store, why);
    if (o == Outcome::Ok) return store;
    if (o == Outcome::Failed) return Fail("prefs: cannot open " + path + ": " + why);

    Result<std::string> moved = SetAside(path);
    if (!moved) return Fail(moved.error());
    log::Warn(log::Format("prefs: %s was damaged (%s); moved it to %s and started a fresh store",
                          path.c_str(), why.c_str(), moved->c_str()));

    if (Opener().Open(path, store, why) != Outcome::Ok)
        return Fail("prefs: cannot create " + path + ": " + why);
    return store;
}

Result<std::string> UserDataDirectory() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] == '/') {  // a relative XDG_DATA_HOME is to be ignored
        base = xdg;
    } else if (home && home[0] != '\0') {
        base = std::string(home) + "/.local/share";
    } else {
        return Fail("prefs: no data directory: neither XDG_DATA_HOME nor HOME is set");
    }
    const std::string dir = base + "/carpark";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return Fail("prefs: cannot create " + dir + ": " + ec.message());
    if (!fs::is_directory(dir, ec)) return Fail("prefs: " + dir + " is not a directory");
    return dir;
}

}  // namespace engine

#endif  // !defined(__EMSCRIPTEN__)
