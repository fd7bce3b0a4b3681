// The "Symbols" switch: saved like sound and vibration, and each colour's
// shape shows on its cars and passengers, never on a mystery car.
#include <set>

#include "ScenarioFixture.h"
#include "cars/Car.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "game/ColorSymbols.h"
#include "game/Level.h"
#include "game/PrefKeys.h"
#include "parking/Passenger.h"
#include "parking/PassengerManager.h"

namespace {
// Searches depth first below root, never root itself, and returns the renderer of the first child
// named "symbol", or null if there is none.
const engine::MeshRenderer* SymbolOf(engine::SceneObject* root) {
    for (engine::Transform* c : root->transform().children()) {
        if (c->gameObject()->name() == "symbol")
            return c->gameObject()->GetComponent<engine::MeshRenderer>();
        if (const engine::MeshRenderer* r = SymbolOf(c->gameObject())) return r;
    }
    return nullptr;
}
}  // namespace

TEST(ColorSymbols, TheSwitchShowsEachColoursShapeAndIsSaved) {
    Scenario s(Scenario::Fixture("cars/mystery"));
    ASSERT_TRUE(s.game);
    s.Run("advance 3\n");
    EXPECT_FALSE(s.State()["symbols"].get<bool>()) << "off on a first run";
    const auto& cars = s.game->scene().level->carsSpawn;
    ASSERT_FALSE(cars.empty());
    // The symbol objects exist even while the switch is off; the switch changes only whether they
    // are visible.
    for (const Car* c : cars) EXPECT_FALSE(SymbolOf(c->gameObject())->visible);

    // Goes through the real settings popup, so the button, the saved value and the redraw are
    // tested together. The popup is closed again before time advances.
    s.Run(
        "press PlayScreen/settingButton\npress PlayScreen/SettingPopup/card/symbolSetting\n"
        "press PlayScreen/SettingPopup/card/closeButton\nadvance 0.1\n");
    EXPECT_TRUE(s.State()["symbols"].get<bool>());
    EXPECT_EQ(engine::Prefs::GetInt(PrefKeys::symbols), 1);
    // Guards against a fixture without a mystery car, where the hidden-symbol branch would never
    // run and the test would still pass.
    bool sawMystery = false;
    for (const Car* c : cars) {
        const engine::MeshRenderer* r = SymbolOf(c->gameObject());
        ASSERT_NE(r, nullptr);
        // An active question mark is what marks a car as still a mystery.
        if (c->questionMark->activeSelf()) {
            sawMystery = true;
            EXPECT_FALSE(r->visible) << "a mystery car's symbol would give its colour away";
        } else {
            EXPECT_TRUE(r->visible);
            EXPECT_EQ(r->mesh(), ColorSymbols::MeshFor(c->carColorType));
        }
    }
    EXPECT_TRUE(sawMystery) << "the fixture has a mystery car";
    // Passengers have no mystery state, so each one in the queue must show its colour's symbol.
    for (const Passenger* p : s.game->scene().queue->passengers) {
        const engine::MeshRenderer* r = SymbolOf(p->gameObject());
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->visible);
        EXPECT_EQ(r->mesh(), ColorSymbols::MeshFor(p->passengerColorType));
    }

    // Off again: every symbol goes, and the stored switch says so.
    s.Run(
        "press PlayScreen/settingButton\npress PlayScreen/SettingPopup/card/symbolSetting\n"
        "press PlayScreen/SettingPopup/card/closeButton\nadvance 0.1\n");
    EXPECT_EQ(engine::Prefs::GetInt(PrefKeys::symbols), 0);
    for (const Car* c : cars) EXPECT_FALSE(SymbolOf(c->gameObject())->visible);
}

TEST(ColorSymbols, EveryColourHasItsOwnShape) {
    std::set<std::string> meshes;
    // A set drops duplicates, so two colours sharing a mesh would leave fewer than 10 entries.
    for (int c = 1; c <= 10; ++c) meshes.insert(ColorSymbols::MeshFor(ColorType(c)));
    EXPECT_EQ(meshes.size(), 10u);
    EXPECT_EQ(ColorSymbols::MeshFor(ColorType::None), "");
}
