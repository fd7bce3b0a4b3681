// Saving progress while another process holds the store's lock: the game
// plays on, tells the player once, and saves everything once the lock is gone.
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "PlaySteps.h"
#include "ScenarioFixture.h"
#include "engine/platform/Prefs.h"

namespace {

// Plays the game on a prefs store that cannot be written or opened, or that holds a value of
// another type, and compares the game's state with what is on disk. StoredInt reads through its
// own read-only connection, so it sees what was committed and not what the game keeps in memory.
// The lock test holds a transaction on a second connection, plays on, releases it and expects the
// file to catch up.
std::string MakeTempDir() {
    // mkdtemp overwrites the six X characters in this buffer with the name it made, so the string
    // itself becomes the result.
    std::string tmpl = "/tmp/carpark-saves-XXXXXX";
    const char* made = mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    return tmpl;
}

// Gives -1 when the file cannot be opened or has no row for the key, which keeps a missing value
// apart from a stored 0.
int StoredInt(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT int_value FROM prefs WHERE key = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    // Outside the branch because SQLite usually hands out a handle even when opening fails, and
    // that one must be closed too.
    sqlite3_close(db);
    return value;
}

}  // namespace

TEST(Saves, ALockedStoreNeitherStallsNorLosesProgressAndThePlayerIsToldOnce) {
    const std::string dir = MakeTempDir();
    const std::string path = dir + "/prefs.db";
    HeadlessOptions o;
    o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
    o.levelsDir = Scenario::Fixture("levels");
    o.dataDir = dir;
    auto made = HeadlessGame::Create(o);
    ASSERT_TRUE(made.ok()) << made.error();
    std::unique_ptr<HeadlessGame> game = std::move(made.value());
    GameManager* gm = game->scene().game;
    // Read and dropped, so the lists in the next state hold only what happens from here on.
    game->StateJson();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first statement.
    // Readers are still let in.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Four payouts of 3 make the 12 expected below, and the second after each gives the failing
    // save several chances to repeat its toast.
    for (int i = 0; i < 4; ++i) {  // payouts over a few seconds of play
        gm->AddCoin(3);
        game->Advance(1);
    }
    gm->LevelUpData();
    game->Advance(1);
    auto st = nlohmann::json::parse(game->StateJson());
    EXPECT_EQ(st["coin"], 12) << "the game goes on with what it wrote";
    EXPECT_EQ(st["toasts"], nlohmann::json::array({"Progress can't be saved right now"}));
    // 0 and not -1: the row was there before the lock was taken.
    EXPECT_EQ(StoredInt(path, "coin"), 0) << "nothing reached the file yet";

    // Nothing was written in this transaction, so the commit only gives up the lock.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    game->Advance(1);
    EXPECT_FALSE(engine::Prefs::SavesFailing());
    EXPECT_EQ(StoredInt(path, "coin"), 12);
    EXPECT_EQ(StoredInt(path, "level"), gm->currentLevel);
    EXPECT_EQ(StoredInt(path, "levelIndex"), 2);
    st = nlohmann::json::parse(game->StateJson());
    EXPECT_EQ(st["toasts"], nlohmann::json::array()) << "told once, not again";
    game.reset();
    std::filesystem::remove_all(dir);
}

TEST(Saves, AStoreThatCannotBeOpenedPlaysOnInMemoryAndKeepsTheFile) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::function<bool(const std::string& path)> unchanged;
    };
    namespace fs = std::filesystem;
    // The link case also checks that its target is still missing, since opening through the link
    // could have created it.
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); },
         [](const std::string& p) { return fs::is_directory(p); }},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         [](const std::string& p) { return fs::is_fifo(p); }},
        {"a link to nothing", [](const std::string& p) { fs::create_symlink(p + ".gone", p); },
         [](const std::string& p) { return fs::is_symlink(p) && !fs::exists(p + ".gone"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = MakeTempDir();
        const std::string path = dir + "/prefs.db";
        c.make(path);
        HeadlessOptions o = Scenario::Options(Scenario::Fixture("levels"));
        o.dataDir = dir;
        Scenario s(o);
        ASSERT_TRUE(s.game);
        s.Run("pref coin 40\nadvance 0.1\n");
        auto st = s.State();
        EXPECT_EQ(st["coin"], 40) << "plays on what it keeps in memory";
        EXPECT_EQ(st["toasts"], nlohmann::json::array({"Progress can't be saved right now"}));
        // Closed before the check, so whatever the game does to the path on its way out counts
        // too.
        s.game.reset();
        EXPECT_TRUE(c.unchanged(path));
        fs::remove_all(dir);
    }

    // A missing data folder, unlike an unusable store inside one, stops the game from being
    // created.
    HeadlessOptions o = Scenario::Options(Scenario::Fixture("levels"));
    o.dataDir = "/nonexistent/carpark-data";
    auto g = HeadlessGame::Create(o);
    ASSERT_FALSE(g.ok());
    EXPECT_NE(g.error().find("--data /nonexistent/carpark-data: no such folder"), std::string::npos)
        << g.error();
}

TEST(Saves, ACoinStoredAsTextIsReadNotLost) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    s.Run("pref coin \"500\"\n");
    // 500 + 5 = 505; a text value read as zero would give 5.
    s.game->scene().game->AddCoin(5);
    EXPECT_EQ(s.State()["coin"], 505);
}
