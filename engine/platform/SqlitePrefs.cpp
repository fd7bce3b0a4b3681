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
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>
#include <variant>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/PendingWrites.h"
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
constexpr const char* kAll = "SELECT key, kind, int_value, text_value FROM prefs";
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
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;

    Handles() = default;
    Handles(Handles&& o) noexcept : db(o.db), put(o.put), del(o.del) {
        o.db = nullptr;
        o.put = o.del = nullptr;
    }
    Handles& operator=(Handles&&) = delete;
    ~Handles() {
        sqlite3_finalize(put);
        sqlite3_finalize(del);
        sqlite3_close_v2(db);
    }
};

/// Every row of the table, read once when the store opens.
using Rows = std::map<std::string, PendingWrites::Value, std::less<>>;

class SqlitePrefs final : public PrefsBackend {
  public:
    SqlitePrefs(Handles h, Rows rows, std::string path, bool readOnly)
        : h_(std::move(h)), rows_(std::move(rows)), pending_(path), readOnly_(readOnly) {}
    ~SqlitePrefs() override { Flush(); }

    bool HasKey(std::string_view key) const override { return Find(key) != nullptr; }

    std::optional<int> GetInt(std::string_view key) const override {
        const Value* v = Find(key);
        if (const int* i = v ? std::get_if<int>(v) : nullptr) return *i;
        return std::nullopt;
    }

    std::optional<std::string> GetString(std::string_view key) const override {
        const Value* v = Find(key);
        if (const std::string* t = v ? std::get_if<std::string>(v) : nullptr) return *t;
        return std::nullopt;
    }

    void SetInt(std::string_view key, int value) override { Write(key, Value(value)); }
    void SetString(std::string_view key, std::string_view value) override {
        Write(key, Value(std::string(value)));
    }
    void DeleteKey(std::string_view key) override { Write(key, std::nullopt); }

    void Retry(double now) override {
        now_ = now;
        if (!readOnly_ && pending_.RetryDue(now)) Save(kFrameWaitMs);
    }

    bool Flush() override {
        if (pending_.empty()) return true;
        if (readOnly_) return false;
        if (Save(kCloseWaitMs)) return true;
        log::Error(log::Format("prefs: %zu values could not be saved before closing",
                               pending_.changes().size()));
        return false;
    }

    bool SavesFailing() const override { return readOnly_ || pending_.failing(); }

  private:
    using Value = PendingWrites::Value;
    // A frame never waits for another process's lock (it tries again a
    // quarter second later); closing waits up to two seconds.
    static constexpr int kFrameWaitMs = 0;
    static constexpr int kCloseWaitMs = 2000;

    /// The value reads see: a waiting change, else the row read at open or saved since.
    const Value* Find(std::string_view key) const {
        if (const PendingWrites::Change* c = pending_.Find(key))
            return c->has_value() ? &**c : nullptr;
        auto it = rows_.find(key);
        return it == rows_.end() ? nullptr : &it->second;
    }

    void Write(std::string_view key, PendingWrites::Change change) {
        const bool queued = !pending_.empty();
        pending_.Put(key, std::move(change));
        if (readOnly_) return;
        // While saving fails, new values wait for the next retry instead of
        // each paying the wait again.
        if (!queued || pending_.RetryDue(now_)) Save(kFrameWaitMs);
    }

    /// Writes every waiting change in one transaction. True when they are on disk.
    bool Save(int waitMs) {
        sqlite3_busy_timeout(h_.db, waitMs);
        std::string why;
        bool ok = Exec("BEGIN IMMEDIATE", why);
        if (ok) {
            for (const auto& [key, change] : pending_.changes()) {
                ok = change ? Put(key, *change, why) : Delete(key, why);
                if (!ok) break;
            }
            ok = ok && Exec("COMMIT", why);
            if (!ok) Exec("ROLLBACK", why);
        }
        if (!ok) {
            pending_.Refused(why, now_);
            return false;
        }
        for (const auto& [key, change] : pending_.changes()) {
            auto it = rows_.find(key);
            if (!change) {
                if (it != rows_.end()) rows_.erase(it);
            } else if (it != rows_.end()) {
                it->second = *change;
            } else {
                rows_.emplace(key, *change);
            }
        }
        pending_.Saved();
        return true;
    }

    bool Exec(const char* sql, std::string& why) {
        if (sqlite3_exec(h_.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        if (why.empty()) why = sqlite3_errmsg(h_.db);
        return false;
    }

    bool Put(const std::string& key, const Value& value, std::string& why) {
        StatementUse use(h_.put);
        BindText(h_.put, 1, key);
        if (const int* i = std::get_if<int>(&value)) {
            BindText(h_.put, 2, "int");
            sqlite3_bind_int64(h_.put, 3, *i);
            sqlite3_bind_null(h_.put, 4);
        } else if (const std::string* t = std::get_if<std::string>(&value)) {
            BindText(h_.put, 2, "string");
            sqlite3_bind_null(h_.put, 3);
            BindText(h_.put, 4, *t);
        } else {
            return true;  // a row we could not read is never rewritten
        }
        return Step(h_.put, why);
    }

    bool Delete(const std::string& key, std::string& why) {
        StatementUse use(h_.del);
        BindText(h_.del, 1, key);
        return Step(h_.del, why);
    }

    bool Step(sqlite3_stmt* s, std::string& why) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        why = sqlite3_errmsg(h_.db);
        return false;
    }

    Handles h_;
    Rows rows_;
    PendingWrites pending_;
    bool readOnly_;
    double now_ = 0;  // the last frame's clock
};

/// An "int" row's value as well as it can be read: an integer past the int
/// range, a real or a text holding a number is read (clamped, truncated) with
/// one log line; anything else is left unread (and set aside by the caller).
PendingWrites::Value ReadIntColumn(sqlite3_stmt* s, const std::string& key) {
    const int type = sqlite3_column_type(s, 2);
    double d = 0;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 i = sqlite3_column_int64(s, 2);
        if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
        d = double(i);
    } else if (type == SQLITE_FLOAT) {
        d = sqlite3_column_double(s, 2);
    } else if (type == SQLITE_TEXT) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        char* end = nullptr;
        d = t ? std::strtod(t, &end) : 0;
        if (!t || end == t || *end != '\0') return {};
    } else {
        return {};
    }
    if (!(d == d)) return {};  // NaN
    const int v = d >= double(INT_MAX) ? INT_MAX : d <= double(INT_MIN) ? INT_MIN : int(d);
    log::Warn(log::Format(
        "prefs: the stored \"%s\" is not a plain int (%s); read as %d", log::Clip(key, 80).c_str(),
        log::Clip(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), 60).c_str(), v));
    return v;
}

/// Reads every row of the table into `rows`.
bool ReadRows(sqlite3* db, Rows& rows, std::string& why) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, kAll, -1, &s, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        if (!key) continue;
        const std::string k(key, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        PendingWrites::Value v;  // kept as present, read as neither type
        if (kind && std::strcmp(kind, "int") == 0) {
            v = ReadIntColumn(s, k);
        } else if (kind && std::strcmp(kind, "string") == 0 &&
                   sqlite3_column_type(s, 3) == SQLITE_TEXT) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
            v = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 3)));
        }
        rows[k] = std::move(v);
    }
    sqlite3_finalize(s);
    if (rc == SQLITE_DONE) return true;
    why = sqlite3_errmsg(db);
    return false;
}

/// Opens `path` and checks it can serve as the store. On Ok, `out` holds it;
/// otherwise `why` says what went wrong and the file is closed.
class Opener {
  public:
    Outcome Open(const std::string& path, std::unique_ptr<PrefsBackend>& out, std::string& why) {
        const Outcome result = Try(path);
        if (result == Outcome::Ok)
            out = std::make_unique<SqlitePrefs>(std::move(h_), std::move(rows_), path, false);
        else
            why = why_;
        return result;
    }

    /// Opens a store that cannot be written: its rows are read (none when the
    /// file is missing), nothing is ever written to it.
    Outcome OpenReadOnly(const std::string& path, std::unique_ptr<PrefsBackend>& out,
                         std::string& why) {
        std::error_code ec;
        if (fs::exists(path, ec)) {
            // A WAL store in a folder we cannot write has no -shm to share:
            // then read the file as it stands.
            Outcome o = TryReadOnly("file:" + path + "?mode=ro");
            if (o != Outcome::Ok) {
                Handles closed = std::move(h_);
                o = TryReadOnly("file:" + path + "?immutable=1");
            }
            if (o != Outcome::Ok) {
                why = why_;
                return o;
            }
        }
        out = std::make_unique<SqlitePrefs>(std::move(h_), std::move(rows_), path, true);
        return Outcome::Ok;
    }

    /// True when the connection opened for writing can only read (a read-only mount).
    bool openedReadOnly() const { return readOnly_; }

  private:
    Outcome TryReadOnly(const std::string& uri) {
        int rc =
            sqlite3_open_v2(uri.c_str(), &h_.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) return Fault(rc, false);
        std::string found;
        if (Outcome o =
                Query("SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", found, false);
            o != Outcome::Ok)
            return o;
        if (found != "0" && !ReadRows(h_.db, rows_, why_)) return Outcome::Failed;
        return Outcome::Ok;
    }

    Outcome Try(const std::string& path) {
        int rc = sqlite3_open_v2(path.c_str(), &h_.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc != SQLITE_OK) return Fault(rc, false);
        if (sqlite3_db_readonly(h_.db, "main") == 1) {
            readOnly_ = true;
            why_ = "the file system is read-only";
            return Outcome::Failed;
        }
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
        if (Outcome o = Prepare(kPut, h_.put); o != Outcome::Ok) return o;
        if (Outcome o = Prepare(kDelete, h_.del); o != Outcome::Ok) return o;
        if (!ReadRows(h_.db, rows_, why_)) return Outcome::Failed;
        SetAsideUnreadable();
        return Outcome::Ok;
    }

    /// Rows that read as neither type move to "damaged/<key>", one log line
    /// each, so the game's next write of the key never overwrites them.
    void SetAsideUnreadable() {
        std::vector<std::string> unreadable;
        for (const auto& [key, value] : rows_)
            if (std::holds_alternative<std::monostate>(value) && key.rfind("damaged/", 0) != 0)
                unreadable.push_back(key);
        for (const std::string& key : unreadable) {
            const std::string aside = "damaged/" + key;
            sqlite3_stmt* s = nullptr;
            bool ok = sqlite3_prepare_v2(h_.db, "DELETE FROM prefs WHERE key = ?1", -1, &s,
                                         nullptr) == SQLITE_OK;
            if (ok) {
                BindText(s, 1, aside);
                ok = sqlite3_step(s) == SQLITE_DONE;
            }
            sqlite3_finalize(s);
            s = nullptr;
            ok = ok && sqlite3_prepare_v2(h_.db, "UPDATE prefs SET key = ?2 WHERE key = ?1", -1, &s,
                                          nullptr) == SQLITE_OK;
            if (ok) {
                BindText(s, 1, key);
                BindText(s, 2, aside);
                ok = sqlite3_step(s) == SQLITE_DONE;
            }
            sqlite3_finalize(s);
            if (!ok) continue;  // left where it is; never rewritten (Put skips it)
            rows_.erase(key);
            rows_[aside] = std::monostate{};
            log::Warn("prefs: the stored value of '" + log::Clip(key, 80) +
                      "' cannot be read; moved aside to '" + log::Clip(aside, 90) + "'");
        }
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
    Rows rows_;
    std::string why_;
    bool readOnly_ = false;
};

/// Why the store at `path` cannot be written, or nullptr when it can (as far
/// as the permissions tell; a folder that does not exist is an open error).
const char* CannotWrite(const std::string& path) {
    std::error_code ec;
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty()) dir = ".";
    if (!fs::is_directory(dir, ec)) return nullptr;
    if (fs::exists(path, ec)) {
        if (fs::is_directory(path, ec)) return nullptr;
        if (access(path.c_str(), W_OK) != 0) return "the file is read-only";
    }
    // The journal and the WAL live beside the file.
    if (access(dir.c_str(), W_OK) != 0) return "its folder is read-only";
    return nullptr;
}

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
    // Never open what is not a plain file: a pipe would block the open or the
    // first read for good, and a link to nothing would be created behind it.
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    if (fs::is_symlink(link) && !fs::exists(fs::status(path, ec)))
        return Fail("prefs: cannot open " + path + ": it is a link to nothing");
    const fs::file_status st = fs::status(path, ec);
    if (fs::exists(st) && !fs::is_regular_file(st))
        return Fail("prefs: cannot open " + path + ": it is not a regular file");
    if (fs::path dir = fs::path(path).parent_path(); !dir.empty() && !fs::is_directory(dir, ec))
        return Fail("prefs: cannot open " + path + ": the folder " + dir.string() +
                    " does not exist");
    const char* readOnly = CannotWrite(path);
    Outcome o = Outcome::Failed;
    if (!readOnly) {
        Opener opener;
        o = opener.Open(path, store, why);
        if (opener.openedReadOnly()) readOnly = "the file system is read-only";
    }
    if (readOnly) {
        // A read-only file and a read-only folder are the same to the player:
        // the game plays on what is saved and keeps new progress in memory.
        o = Opener().OpenReadOnly(path, store, why);
        if (o != Outcome::Ok) return Fail("prefs: cannot read " + path + ": " + why);
        log::Warn(
            log::Format("prefs: %s cannot be saved to (%s); progress is kept only until "
                        "the game closes",
                        path.c_str(), readOnly));
        return store;
    }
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
