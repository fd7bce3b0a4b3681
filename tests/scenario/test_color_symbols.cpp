// The "Symbols" switch: saved like sound and vibration, and each colour's
// shape shows on its cars and passengers, never on a mystery car.
#include <set>

#include "ScenarioFixture.h"
#include "cars/Car.h"
#include "engine/core/MeshRenderer.h"
#include "engine/input/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "game/ColorSymbols.h"
#include "game/Level.h"
#include "game/PrefKeys.h"
#include "parking/Passenger.h"
#include "parking/PassengerManager.h"

namespace {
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
    for (const Car* c : cars) EXPECT_FALSE(SymbolOf(c->gameObject())->visible);

    s.Run("press PlayScreen/settingButton\npress PlayScreen/SettingPopup/card/symbolSetting\n");
    // The first time, the legend comes up over the settings, with the clock still stopped.
    nlohmann::json st = s.State();
    EXPECT_EQ(st["popups"], nlohmann::json::array({"SettingPopup", "SymbolLegend"}));
    s.Run("press PlayScreen/SymbolLegend/card/closeButton\n");
    st = s.State();
    EXPECT_EQ(st["popups"], nlohmann::json::array({"SettingPopup"}));
    EXPECT_EQ(st["timeScale"], 0.0);
    s.Run("press PlayScreen/SettingPopup/card/closeButton\nadvance 0.1\n");
    EXPECT_TRUE(s.State()["symbols"].get<bool>());
    EXPECT_EQ(engine::Prefs::GetInt(PrefKeys::symbols), 1);
    bool sawMystery = false;
    for (const Car* c : cars) {
        const engine::MeshRenderer* r = SymbolOf(c->gameObject());
        ASSERT_NE(r, nullptr);
        if (c->questionMark->activeSelf()) {
            sawMystery = true;
            EXPECT_FALSE(r->visible) << "a mystery car's symbol would give its colour away";
        } else {
            EXPECT_TRUE(r->visible);
            EXPECT_EQ(r->mesh(), ColorSymbols::MeshFor(c->carColorType));
        }
    }
    EXPECT_TRUE(sawMystery) << "the fixture has a mystery car";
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

    // On again: the legend was shown once and stays away.
    s.Run("press PlayScreen/settingButton\npress PlayScreen/SettingPopup/card/symbolSetting\n");
    EXPECT_EQ(s.State()["popups"], nlohmann::json::array({"SettingPopup"}));
}

// The badge sits over the car's middle as the player sees it, and the arrow
// moves forward out of its way only while symbols show.
TEST(ColorSymbols, TheRoofBadgeIsCentredOnTheCarAndClearOfTheArrow) {
    Scenario s(Scenario::Fixture("cars/row"));
    ASSERT_TRUE(s.game);
    s.Run("advance 3\n");
    ColorSymbols::SetShown(true);
    s.Run("advance 0.1\n");
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    for (const Car* c : s.game->scene().level->carsSpawn) {
        const engine::MeshRenderer* badge = SymbolOf(c->gameObject());
        ASSERT_TRUE(badge && badge->visible);
        const auto* box = c->gameObject()->GetComponent<engine::BoxCollider>();
        const engine::Vec3 mid = cam->WorldToScreenPoint(box->worldCenter());
        const engine::Vec3 at = cam->WorldToScreenPoint(badge->transform()->position());
        const engine::Vec3 arrow = cam->WorldToScreenPoint(c->navigation->transform().position());
        const float half = box->size.z * 0.5f;
        const float length =
            glm::length(engine::Vec2(cam->WorldToScreenPoint(box->transform()->TransformPoint(
                                         box->center + engine::Vec3(0, 0, half))) -
                                     cam->WorldToScreenPoint(box->transform()->TransformPoint(
                                         box->center - engine::Vec3(0, 0, half)))));
        // Within a tenth of the car's length of its middle on the screen (the
        // badge used to hang a third of a car behind and above it).
        EXPECT_LT(glm::length(engine::Vec2(at - mid)), 0.1f * length) << "car " << int(c->carColorType);
        EXPECT_GT(glm::length(engine::Vec2(arrow - at)), 0.25f * length)
            << "the arrow stands clear of the badge";
    }
}

TEST(ColorSymbols, EveryColourHasItsOwnShape) {
    std::set<std::string> meshes;
    for (int c = 1; c <= 10; ++c) meshes.insert(ColorSymbols::MeshFor(ColorType(c)));
    EXPECT_EQ(meshes.size(), 10u);
    EXPECT_EQ(ColorSymbols::MeshFor(ColorType::None), "");
}
