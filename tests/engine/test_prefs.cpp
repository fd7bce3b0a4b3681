/*
 * Checks the key-value store behind Prefs in layers. A parameterised contract runs the same tests
 * on the in-memory and SQLite backends. The SQLite tests then build damaged, locked or read-only
 * files with raw SQLite calls or plain writes and open them through the store. What must hold is
 * judged from values read back, files left in the directory and log lines captured. The last tests
 * cover the choice of data directory and the static facade, which reaches the store of the engine
 * alive at that moment. Tests on persistence close one store before opening the next, so that
 * values come from disk.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// A fresh directory under /tmp, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = "/tmp/carpark-prefs-XXXXXX";
        // mkdtemp writes the generated name over the X's in the buffer itself, so path_ must be
        // taken from tmpl after this call.
        const char* made = mkdtemp(tmpl.data());
        EXPECT_NE(made, nullptr);
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure through ec instead of throwing, which matters in
        // a destructor: an exception leaving it would end the whole test run.
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

    /// Files in the directory whose name starts with `prefix`.
    std::vector<std::string> Matching(const std::string& prefix) const {
        std::vector<std::string> out;
        // Directory order is unspecified, so callers check the count and index the result only
        // once it is known to be 1.
        for (const auto& e : fs::directory_iterator(path_)) {
            const std::string name = e.path().filename().string();
            // rfind with position 0 can match only at the start, which makes this a prefix test
            // that doesn't search the rest of the name.
            if (name.rfind(prefix, 0) == 0) out.push_back(e.path().string());
        }
        return out;
    }

  private:
    std::string path_;
};

// Does not stop the test on failure: it records one and hands back a memory store, so callers can
// use the pointer without a null check. Tests that expect the open to fail call OpenSqlitePrefs
// directly.
std::unique_ptr<PrefsBackend> OpenOrDie(const std::string& path) {
    auto r = OpenSqlitePrefs(path);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? std::move(r).value() : MakeMemoryPrefs();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps bytes as given and trunc drops old content. The stream closes on return,
    // so the bytes are written out before a caller opens the same path.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// A file that is missing or can't be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

/// Runs SQL on a raw connection (to build files a test needs).
void RawExec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // ASSERT in a helper returns from the helper only; the calling test carries on with the
    // failure recorded.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // err stays null when the SQL succeeds, and sqlite3_free accepts null, so no branch is needed.
    sqlite3_free(err);
    sqlite3_close(db);
}

int CountLinesWith(const log::Capture& capture, std::string_view text) {
    int n = 0;
    // Each comparison adds 0 or 1, so a line holding the text twice still counts once.
    for (const auto& line : capture.lines) n += line.find(text) != std::string::npos;
    return n;
}

// ---- The backend contract, run on both backends -----------------------------

struct BackendCase {
    const char* name;
    // Takes the fixture's directory so that a backend with a file can put it there; the memory
    // backend ignores it.
    std::function<std::unique_ptr<PrefsBackend>(const TempDir&)> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in messages instead
// of the struct's raw bytes.
void PrintTo(const BackendCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefsBackendContract : public ::testing::TestWithParam<BackendCase> {
  protected:
    // Must stay above store: members are built in this order and destroyed in reverse, so the
    // directory exists before make runs and the store is closed before its files are removed.
    TempDir dir;
    std::unique_ptr<PrefsBackend> store = GetParam().make(dir);
};

TEST_P(PrefsBackendContract, MissingKeyReadsAsNothing) {
    EXPECT_FALSE(store->HasKey("coin"));
    EXPECT_EQ(store->GetInt("coin"), std::nullopt);
    EXPECT_EQ(store->GetString("coin"), std::nullopt);
}

TEST_P(PrefsBackendContract, IntAndStringRoundTrip) {
    store->SetInt("coin", 250);
    store->SetInt("negative", -7);
    store->SetString("name", "Parker");
    EXPECT_TRUE(store->HasKey("coin"));
    EXPECT_EQ(store->GetInt("coin"), 250);
    EXPECT_EQ(store->GetInt("negative"), -7);
    EXPECT_EQ(store->GetString("name"), "Parker");
    store->SetInt("coin", 300);
    EXPECT_EQ(store->GetInt("coin"), 300);
}

TEST_P(PrefsBackendContract, IntLimitsRoundTrip) {
    store->SetInt("max", INT_MAX);
    store->SetInt("min", INT_MIN);
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
}

// HasKey ignores the type, while the getters answer only for the type that was written. "1~2.3"
// must not be read as the number 1.
TEST_P(PrefsBackendContract, TypeMismatchReadsAsNothing) {
    store->SetInt("level", 3);
    store->SetString("consent", "1~2.3");
    EXPECT_EQ(store->GetString("level"), std::nullopt);
    EXPECT_EQ(store->GetInt("consent"), std::nullopt);
    EXPECT_TRUE(store->HasKey("level"));
    EXPECT_TRUE(store->HasKey("consent"));
}

// A key holds one value of one type. Checked in both directions, so a leftover from the earlier
// type can't show through after either switch.
TEST_P(PrefsBackendContract, WritingTheOtherTypeReplacesTheValue) {
    store->SetInt("k", 5);
    store->SetString("k", "five");
    EXPECT_EQ(store->GetInt("k"), std::nullopt);
    EXPECT_EQ(store->GetString("k"), "five");
    store->SetInt("k", 6);
    EXPECT_EQ(store->GetString("k"), std::nullopt);
    EXPECT_EQ(store->GetInt("k"), 6);
}

TEST_P(PrefsBackendContract, EmptyStringIsAValueNotAbsence) {
    store->SetString("empty", "");
    store->SetString("", "empty key");
    store->SetString("default view", std::string_view{});  // data() is null
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty"), std::string());
    // A default string_view has a null data pointer, which SQLite would bind as NULL rather than
    // as empty text. The store has to turn it into an empty string for this to hold.
    EXPECT_EQ(store->GetString("default view"), std::string());
    EXPECT_EQ(store->GetString(""), "empty key");
}

TEST_P(PrefsBackendContract, KeysWithQuotesAndSqlRoundTrip) {
    const std::vector<std::string> keys = {
        "it's",
        "\"double\"",
        "x'); DROP TABLE prefs; --",
        "a%b_c*?",
        "; SELECT * FROM sqlite_master",
        "\\backslash\\",
        "ünïcødé ключ 鍵",
        std::string("nul\0inside", 10),
        "START_LEVEL_001",
    };
    // Each key gets its own number (100, 101, ...), and reading starts only after all writes. If
    // two keys were folded into one, the later write would show up as a wrong value for the
    // earlier key.
    for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], int(i) + 100);
    store->SetString("text", "value with 'quotes' and \"more\"; DROP TABLE prefs;");
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->GetInt(keys[i]), int(i) + 100) << i;
    EXPECT_EQ(store->GetString("text"), "value with 'quotes' and \"more\"; DROP TABLE prefs;");
    // Keys that differ only after a NUL are different keys.
    EXPECT_FALSE(store->HasKey("nul"));
    // Nothing matches by pattern.
    EXPECT_FALSE(store->HasKey("a_b%c*?"));
}

TEST_P(PrefsBackendContract, StringValuesKeepEveryByte) {
    const char raw[] = "line1\nline2\0after nul \xF0\x9F\x9A\x97";
    // The explicit length carries the bytes past the embedded NUL; building from the pointer alone
    // would stop after "line1\nline2", 11 bytes. The -1 leaves out the literal's own terminator.
    const std::string value(raw, sizeof raw - 1);
    store->SetString("v", value);
    EXPECT_EQ(store->GetString("v"), value);
}

TEST_P(PrefsBackendContract, DeleteKeyRemovesOnlyThatKey) {
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    // Deleting a key that was never written, as the next call does, must pass quietly and leave
    // the other keys alone.
    store->DeleteKey("a");
    store->DeleteKey("never-written");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a"), std::nullopt);
    EXPECT_EQ(store->GetInt("b"), 2);
}

// The last argument turns each case name into the test name's suffix, so a failure shows which
// backend broke. Such names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Backends, PrefsBackendContract,
    ::testing::Values(BackendCase{"Memory", [](const TempDir&) { return MakeMemoryPrefs(); }},
                      BackendCase{"Sqlite",
                                  [](const TempDir& d) { return OpenOrDie(d.File("prefs.db")); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- SQLite store --------------------------------------------------------------

TEST(SqlitePrefs, ValuesSurviveReopening) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        // The inner scope closes this store before the path is opened again, so the reads below
        // can't be served from its memory.
        auto store = OpenOrDie(path);
        store->SetInt("currentLevel", 12);
        store->SetString("IABTCF_AddtlConsent", "2~1.35.41~dv.");
        store->SetInt("deleted", 1);
        store->DeleteKey("deleted");
    }
    auto store = OpenOrDie(path);
    EXPECT_EQ(store->GetInt("currentLevel"), 12);
    EXPECT_EQ(store->GetString("IABTCF_AddtlConsent"), "2~1.35.41~dv.");
    EXPECT_FALSE(store->HasKey("deleted"));
    EXPECT_TRUE(dir.Matching("prefs.db.damaged-").empty());
}

TEST(SqlitePrefs, AWriteIsCommittedWhenTheCallReturns) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    auto store = OpenOrDie(path);
    store->SetInt("coin", 77);

    // Another connection sees it while the store is still open: no transaction is held back.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // Goes round the store on a raw connection, which ties the test to the table layout: a prefs
    // table with key, kind and int_value columns, where kind holds the type as text.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT kind, int_value FROM prefs WHERE key = 'coin'", -1, &s,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "int");
    EXPECT_EQ(sqlite3_column_int(s, 1), 77);
    sqlite3_finalize(s);

    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST(SqlitePrefs, GarbageFileIsSetAsideAndAFreshStoreReplacesIt) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    const std::string garbage =
        "this is not a database \x01\x02\x03\xff\xfe" + std::string(3000, 'x');
    WriteBytes(path, garbage);

    // Created before the open, so that lines logged while opening are caught.
    log::Capture capture;
    // Opened directly rather than through OpenOrDie, whose memory store would let the test run on
    // without any file.
    auto r = OpenSqlitePrefs(path);
    ASSERT_TRUE(r.ok()) << r.error();
    auto store = std::move(r).value();

    const auto aside = dir.Matching("prefs.db.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), garbage);  // kept as it was, for a look later
    EXPECT_EQ(CountLinesWith(capture, "damaged"), 1);
    // One line in total and one containing "damaged" means they are the same line: the event is
    // reported once and nothing else is logged.
    EXPECT_EQ(capture.lines.size(), 1u);

    store->SetInt("coin", 5);
    EXPECT_EQ(store->GetInt("coin"), 5);
    store.reset();
    auto reopened = OpenOrDie(path);
    EXPECT_EQ(reopened->GetInt("coin"), 5);
    EXPECT_EQ(dir.Matching("prefs.db.damaged-").size(), 1u);  // nothing more set aside
}

TEST(SqlitePrefs, StaleCompanionFilesNeverPairWithTheFreshStore) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    WriteBytes(path, std::string(2048, '\x7f'));
    // SQLite looks for these two names beside a database and may replay them into it. If they
    // stayed when the main file was moved away, the new store could pick up content that belongs
    // to another file.
    WriteBytes(path + "-wal", "stale log of another file");
    WriteBytes(path + "-journal", "stale journal");

    log::Capture capture;
    {
        auto store = OpenOrDie(path);
        EXPECT_EQ(dir.Matching("prefs.db.damaged-").size(), 1u);
        EXPECT_EQ(capture.lines.size(), 1u);
        EXPECT_FALSE(store->HasKey("a"));
        store->SetInt("a", 1);
        // The new store may have a log of its own under this name, so only the old content is
        // ruled out. A missing file reads as empty and passes too.
        EXPECT_NE(ReadBytes(path + "-wal"), "stale log of another file");
        EXPECT_FALSE(fs::exists(path + "-journal"));
    }
    auto reopened = OpenOrDie(path);
    EXPECT_EQ(reopened->GetInt("a"), 1);
    EXPECT_EQ(capture.lines.size(), 1u);
}

TEST(SqlitePrefs, CorruptPagesAreSetAside) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        // Closing the last connection to a WAL database copies the log into the main file, so the
        // rows are in the bytes read back below.
        auto store = OpenOrDie(path);
        for (int i = 0; i < 200; ++i)
            store->SetString("key" + std::to_string(i), std::string(64, 'v'));
    }
    // Keep the 100-byte header (still "a database"), wreck the pages after page 1.
    std::string bytes = ReadBytes(path);
    // 200 values of 64 bytes come to 12800 bytes before keys and overhead, so the file must run
    // well past page 1. Without this check the loop below might have little or nothing to
    // overwrite.
    ASSERT_GT(bytes.size(), 8192u);
    for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = char(0xA5);
    WriteBytes(path, bytes);

    log::Capture capture;
    auto store = OpenOrDie(path);
    EXPECT_EQ(dir.Matching("prefs.db.damaged-").size(), 1u);
    EXPECT_EQ(CountLinesWith(capture, "damaged"), 1);
    // The replacement starts empty: rows from the wrecked file are not carried over.
    EXPECT_FALSE(store->HasKey("key1"));
    store->SetInt("fresh", 1);
    EXPECT_EQ(store->GetInt("fresh"), 1);
}

TEST(SqlitePrefs, UnusableSchemaIsSetAside) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    // A sound SQLite file whose prefs table has the wrong columns. Opening it as a database works,
    // so the table's shape has to be checked as well.
    RawExec(path,
            "CREATE TABLE prefs (name TEXT, payload BLOB); INSERT INTO prefs VALUES ('a', 'b');");

    log::Capture capture;
    auto store = OpenOrDie(path);
    EXPECT_EQ(dir.Matching("prefs.db.damaged-").size(), 1u);
    EXPECT_EQ(CountLinesWith(capture, "damaged"), 1);
    store->SetString("name", "ok");
    EXPECT_EQ(store->GetString("name"), "ok");
}

TEST(SqlitePrefs, ADatabaseWithOtherTablesBesideOursIsKept) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    // The counterpart of the wrong-columns case: a table of another name is no reason to set the
    // file aside, and nothing is logged.
    RawExec(path, "CREATE TABLE notes (x);");
    log::Capture capture;
    auto store = OpenOrDie(path);
    EXPECT_TRUE(dir.Matching("prefs.db.damaged-").empty());
    EXPECT_TRUE(capture.lines.empty());
}

TEST(SqlitePrefs, AnEmptyFileIsAFreshStore) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    // SQLite takes a zero-length file as a new, empty database, so this must not be treated like
    // garbage.
    WriteBytes(path, "");
    auto store = OpenOrDie(path);
    EXPECT_TRUE(dir.Matching("prefs.db.damaged-").empty());
    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
}

TEST(SqlitePrefs, AStoreThatCannotBeCreatedIsAnErrorAndNothingIsMoved) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    fs::create_directory(path);  // a directory where the file should be
    auto r = OpenSqlitePrefs(path);
    EXPECT_FALSE(r.ok());
    // Only a damaged file is moved out of the way. A path that can't be opened gives an error and
    // stays where it is.
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(dir.Matching("prefs.db.damaged-").empty());

    // Parent directories are not created on the way; the caller has to supply an existing one.
    auto missingDir = OpenSqlitePrefs(dir.File("no/such/dir/prefs.db"));
    EXPECT_FALSE(missingDir.ok());
}

TEST(SqlitePrefs, APathThatIsNotAPlainFileIsRefusedUnopenedAndLeftAsItIs) {
    TempDir dir;
    const std::string pipe = dir.File("pipe.db"), link = dir.File("link.db");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The link's target lies in a directory that doesn't exist. The last check makes sure that
    // following the link did not create it.
    fs::create_symlink(dir.File("nowhere/prefs.db"), link);
    for (const std::string& path : {pipe, link}) {
        auto r = OpenSqlitePrefs(path);  // a pipe would block here for good
        ASSERT_FALSE(r.ok()) << path;
        EXPECT_NE(r.error().find(path), std::string::npos) << r.error();
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    // is_symlink looks at the link itself, so it holds even though the target is missing.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(dir.File("nowhere")));
}

TEST(SqlitePrefs, WronglyTypedRowsAreReadAsFarAsTheyCanAndTheRestSetAside) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    // Opened and closed at once, just to have the store create its own table for the raw inserts
    // below.
    OpenOrDie(path).reset();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const char* rows =
            "INSERT INTO prefs VALUES ('real', 'int', 545.5, NULL);"
            "INSERT INTO prefs VALUES ('big', 'int', 3000000000, NULL);"
            "INSERT INTO prefs VALUES ('small', 'int', -3000000000, NULL);"
            "INSERT INTO prefs VALUES ('junk', 'int', 'many', NULL);";
        ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    log::Capture capture;
    {
        auto store = OpenOrDie(path);
        // The fraction is dropped, 545.5 to 545, and numbers outside int are clamped: 3000000000
        // becomes INT_MAX (2147483647). 'many' has no numeric reading, so its key counts as
        // absent.
        EXPECT_EQ(store->GetInt("real"), 545);
        EXPECT_EQ(store->GetInt("big"), INT_MAX);
        EXPECT_EQ(store->GetInt("small"), INT_MIN);
        EXPECT_FALSE(store->HasKey("junk"));
        store->SetInt("junk", 3);  // the game's next write cannot overwrite the old row
    }
    // Four odd rows, four lines. Counted after the store has closed, so saving the new 'junk'
    // value and closing must not log more.
    EXPECT_EQ(capture.lines.size(), 4u) << "one line each";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // The unreadable row now sits under its old key with "damaged/" in front, original text
    // intact, which leaves the plain key free for the new value 3.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT int_value FROM prefs WHERE key = 'damaged/junk'", -1,
                                 &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "many");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// ---- Saving while the store is locked or read-only ------------------------------

/// Another connection (as another process would) holding the store's write lock.
class WriteLock {
  public:
    explicit WriteLock(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write and
        // leave the store free to save.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() { Release(); }
    void Release() {
        // Makes a second call do nothing, since the destructor runs Release again after a test has
        // called it.
        if (!db_) return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
};

TEST(SqlitePrefs, WritesRefusedByAnotherConnectionsLockAreKeptAndSavedLater) {
    for (bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "saved when the store closes" : "saved by a retry");
        TempDir dir;
        const std::string path = dir.File("prefs.db");
        auto store = OpenOrDie(path);
        store->SetInt("coin", 3);
        store->SetInt("gone", 1);
        log::Capture capture;
        // Taken only after coin = 3 and gone = 1 are saved, so the file holds older values that
        // the pending changes must replace or delete.
        WriteLock lock(path);
        for (int coin : {5, 9, 12}) store->SetInt("coin", coin);  // a level's payouts
        store->SetString("name", "x");
        store->DeleteKey("gone");
        EXPECT_EQ(store->GetInt("coin"), 12) << "reads see the latest value";
        EXPECT_EQ(store->GetString("name"), "x");
        EXPECT_FALSE(store->HasKey("gone"));
        EXPECT_TRUE(store->SavesFailing());
        // Retry is given the time by its caller, so two seconds of retries pass without waiting.
        // All of them fail while the lock is held, and still only one line may be logged.
        for (double t = 0; t < 2; t += 0.1) store->Retry(t);
        EXPECT_EQ(CountLinesWith(capture, "cannot save"), 1) << "one line for the whole run";

        lock.Release();
        // Two ways for pending changes to reach the file once the lock is gone: the store's
        // destructor, or an explicit Flush that also clears SavesFailing. Both end with the store
        // closed, so the reopened one reads from disk.
        if (closeFirst) {
            store.reset();
        } else {
            EXPECT_TRUE(store->Flush());
            EXPECT_FALSE(store->SavesFailing());
            store.reset();
        }
        auto again = OpenOrDie(path);
        EXPECT_EQ(again->GetInt("coin"), 12);
        EXPECT_EQ(again->GetString("name"), "x");
        EXPECT_FALSE(again->HasKey("gone"));
    }
}

/// Runs `check` in a child process as a user without rights over root's files
/// (root writes everything whatever the modes say) and expects it to return "".
void AsAnotherUser(const std::function<std::string()>& check) {
    // EXPECT_EXIT runs the block in a child process, so the change of user doesn't touch the test
    // run. The group goes first, because after setuid the process has no right to change it. Exit
    // code 0 means the check passed, 1 that it printed its reason to stderr, and 2 that the user
    // could not be changed.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
                std::fprintf(stderr, "cannot drop to nobody\n");
                std::_Exit(2);
            }
            const std::string why = check();
            if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
            std::_Exit(why.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SqlitePrefs, AReadOnlyFileAndAReadOnlyFolderPlayOnWhatIsSaved) {
    struct Case {
        const char* name;
        fs::perms folder, file;
        const char* reason;
    };
    using P = fs::perms;
    // In the second case the file itself is writable. A WAL database also needs its -wal and -shm
    // files beside it, so a folder that refuses new files is enough to prevent saving.
    const Case cases[] = {
        {"read-only file", P::all, P::owner_read | P::group_read | P::others_read,
         "the file is read-only"},
        {"read-only folder",
         P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec, P::all,
         "its folder is read-only"},
    };
    // In this style the child starts the test binary afresh and runs this test up to the
    // EXPECT_EXIT, instead of going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // mkdtemp makes the directory for its owner alone; without this the other user could not
        // even reach the folder inside.
        fs::permissions(dir.path(), P::all);
        const std::string folder = dir.File("data");
        fs::create_directory(folder);
        const std::string path = folder + "/prefs.db";
        {
            auto store = OpenOrDie(path);
            store->SetInt("coin", 40);
            store->SetInt("level", 7);
        }
        fs::permissions(path, c.file);
        fs::permissions(folder, c.folder);
        const std::string reason = c.reason;
        // Results come back as text because a failed EXPECT inside the child would not be recorded
        // in the parent. The strings are captured by copy.
        AsAnotherUser([path, reason]() -> std::string {
            log::Capture capture;
            auto r = OpenSqlitePrefs(path);
            if (!r.ok()) return "open failed: " + r.error();
            auto store = std::move(r).value();
            if (store->GetInt("coin") != 40 || store->GetInt("level") != 7)
                return "the saved values were not read";
            // Must be true straight after opening, before any write has been tried.
            if (!store->SavesFailing()) return "a read-only store must say it cannot save";
            store->SetInt("coin", 41);
            store->Retry(1);
            if (store->GetInt("coin") != 41) return "the new value is not kept in memory";
            if (capture.lines.size() != 1)
                return "expected one log line, got " + std::to_string(capture.lines.size());
            if (capture.lines[0].find(path + " cannot be saved to (" + reason + ")") ==
                std::string::npos)
                return "unclear message: " + capture.lines[0];
            store.reset();
            // Closing with 41 still unsaved must not repeat the message given earlier.
            if (capture.lines.size() != 1) return "closing logged again";
            return "";
        });
        // Write rights are needed again so the store can be opened normally and TempDir can delete
        // what is inside.
        fs::permissions(folder, P::all);
        auto store = OpenOrDie(path);
        EXPECT_EQ(store->GetInt("coin"), 40) << "the store was left as it was";
    }
}

// ---- Data directory -------------------------------------------------------------

/// Sets (or unsets, with nullptr) an environment variable for the test's scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may stop being valid once the
        // variable is changed below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set, which is kept apart from set but
        // empty: the first is unset again, the second restored as "".
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserDataDirectory, UsesXdgDataHomeAndCreatesIt) {
    TempDir dir;
    // Neither xdg nor xdg/data exists yet, so the call has to create the whole chain and not just
    // the last folder.
    const std::string xdg = dir.File("xdg/data");
    ScopedEnv x("XDG_DATA_HOME", xdg.c_str());
    auto r = UserDataDirectory();
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, xdg + "/carpark");
    EXPECT_TRUE(fs::is_directory(*r));
    // Already there: still fine.
    auto again = UserDataDirectory();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *r);
}

// XDG_DATA_HOME counts only when it is an absolute path.
TEST(UserDataDirectory, FallsBackToHomeLocalShareWithoutAnAbsoluteXdgDataHome) {
    struct Case {
        const char* what;
        const char* xdg;
    };
    const Case cases[] = {{"unset", nullptr}, {"empty", ""}, {"relative", "relative/path"}};
    for (const Case& c : cases) {
        TempDir dir;
        ScopedEnv x("XDG_DATA_HOME", c.xdg);
        // Points the fallback into the temporary directory, so the test never creates folders in
        // the real home.
        ScopedEnv h("HOME", dir.path().c_str());
        auto r = UserDataDirectory();
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
        EXPECT_EQ(*r, dir.path() + "/.local/share/carpark") << c.what;
        EXPECT_TRUE(fs::is_directory(*r)) << c.what;
    }
}

TEST(UserDataDirectory, ErrorWhenItCannotBeMade) {
    TempDir dir;
    WriteBytes(dir.File("file"), "x");
    {
        // The directory would have to be made beneath a plain file, which the file system refuses.
        // setenv copies the value, so the temporary string may end with this statement.
        ScopedEnv x("XDG_DATA_HOME", dir.File("file").c_str());  // a file, not a directory
        EXPECT_FALSE(UserDataDirectory().ok());
    }
    ScopedEnv x("XDG_DATA_HOME", nullptr);
    // With both variables unset there is no base path left, and the result must be an error rather
    // than some default location.
    ScopedEnv h("HOME", nullptr);
    EXPECT_FALSE(UserDataDirectory().ok());
}

// ---- Facade over the current engine --------------------------------------------

TEST(PrefsFacade, ReadsAndWritesTheCurrentEnginesStore) {
    // The facade calls take no engine; they act on the one constructed here, whose store starts
    // without a "coin" key.
    Engine engine;
    EXPECT_FALSE(Prefs::HasKey("coin"));
    EXPECT_EQ(Prefs::GetInt("coin"), 0);
    EXPECT_EQ(Prefs::GetInt("coin", 100), 100);
    EXPECT_EQ(Prefs::GetString("name", "guest"), "guest");
    Prefs::SetInt("coin", 40);
    Prefs::SetString("name", "Parker");
    EXPECT_EQ(Prefs::GetInt("coin", 100), 40);
    EXPECT_EQ(Prefs::GetString("name"), "Parker");
    // Read through the engine's own store to show that the facade keeps no separate copy.
    EXPECT_EQ(engine.prefs().GetInt("coin"), 40);
    Prefs::DeleteKey("coin");
    EXPECT_EQ(Prefs::GetInt("coin", 100), 100);
}

TEST(PrefsFacade, TypeMismatchGivesTheFallback) {
    Engine engine;
    Prefs::SetString("level", "seven");
    Prefs::SetInt("consent", 1);
    // The backend reports a value of the other type as nothing, and the facade turns that into the
    // fallback, just as for a missing key.
    EXPECT_EQ(Prefs::GetInt("level", -1), -1);
    EXPECT_EQ(Prefs::GetString("consent", "none"), "none");
}

TEST(PrefsFacade, WorksOverTheSqliteStore) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        Engine engine;
        // The engine takes over the store, so leaving this scope closes it. The second engine can
        // then find the 4 only in the file.
        engine.SetPrefs(OpenOrDie(path));
        Prefs::SetInt("currentLevel", 4);
    }
    Engine engine;
    engine.SetPrefs(OpenOrDie(path));
    EXPECT_EQ(Prefs::GetInt("currentLevel"), 4);
}

}  // namespace
