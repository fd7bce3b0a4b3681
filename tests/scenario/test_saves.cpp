// Saving progress while another process holds the store's lock: the game
// plays on, tells the player once, and saves everything once the lock is gone.
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "PlaySteps.h"
#include "ScenarioFixture.h"
#include "engine/platform/Prefs.h"

namespace {

// mkdtemp replaces the X's in the buffer it is given, so the template must be a writable string,
// and that same string is then the path to return.
std::string MakeTempDir() {
    std::string tmpl = "/tmp/carpark-saves-XXXXXX";
    const char* made = mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    return tmpl;
}

// Reads through a separate read-only connection, so it sees only what is committed to the file and
// not what the game still holds. A missing row or a store that can't be opened gives -1, which
// keeps "absent" apart from a stored 0.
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
    // Reading the state also empties its lists of events and toasts, so the toast check below sees
    // only what happens under the lock.
    game->StateJson();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, without writing anything. Other connections can
    // still read, so StoredInt works while the game's saves are refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < 4; ++i) {  // payouts over a few seconds of play
        gm->AddCoin(3);
        game->Advance(1);
    }
    gm->LevelUpData();
    game->Advance(1);
    auto st = nlohmann::json::parse(game->StateJson());
    EXPECT_EQ(st["coin"], 12) << "the game goes on with what it wrote";
    EXPECT_EQ(st["toasts"], nlohmann::json::array({"Progress can't be saved right now"}));
    EXPECT_EQ(StoredInt(path, "coin"), 0) << "nothing reached the file yet";

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    game->Advance(1);
    EXPECT_FALSE(engine::Prefs::SavesFailing());
    EXPECT_EQ(StoredInt(path, "coin"), 12);
    EXPECT_EQ(StoredInt(path, "level"), gm->currentLevel);
    EXPECT_EQ(StoredInt(path, "levelIndex"), 2);
    st = nlohmann::json::parse(game->StateJson());
    EXPECT_EQ(st["toasts"], nlohmann::json::array()) << "told once, not again";
    // The game goes first because it still has the store in this directory open.
    game.reset();
    std::filesystem::remove_all(dir);
}
