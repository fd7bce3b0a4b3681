/*
 * Decides whether the colour shapes are on view and keeps each shape matched to its owner. The
 * switch is read from the running controller on every frame, while the stored setting is only
 * written here. A symbol's visibility follows the switch and the owner's colour each frame, but
 * its mesh is swapped only for a new colour.
 */
#include "game/ColorSymbols.h"

#include "cars/Car.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "game/GameManager.h"
#include "game/PrefKeys.h"
#include "parking/Passenger.h"

bool ColorSymbols::Shown() {
    GameManager* gm = GameManager::Instance;
    return gm && gm->showSymbols;
}

void ColorSymbols::SetShown(bool shown) {
    if (GameManager* gm = GameManager::Instance) gm->showSymbols = shown;
    engine::Prefs::SetInt(PrefKeys::symbols, shown ? 1 : 0);
}

const std::string& ColorSymbols::MeshFor(ColorType color) {
    static const std::string kNone;
    static const std::string kMeshes[] = {"symbol_1", "symbol_2", "symbol_3", "symbol_4",
                                          "symbol_5", "symbol_6", "symbol_7", "symbol_8",
                                          "symbol_9", "symbol_10"};
    const int i = int(color);
    return i >= 1 && i <= 10 ? kMeshes[i - 1] : kNone;
}

void ColorSymbol::Update() {
    if (!render) return;
    ColorType color = ColorType::None;
    if (car)
        color = car->questionMark && car->questionMark->activeSelf() ? ColorType::None
                                                                     : car->carColorType;
    else if (passenger)
        color = passenger->passengerColorType;
    render->visible = ColorSymbols::Shown() && color != ColorType::None;
    // None is not recorded, so a symbol that was hidden and returns in the same colour keeps its
    // mesh.
    if (color != shownColor_ && color != ColorType::None) {
        render->SetMesh(ColorSymbols::MeshFor(color));
        shownColor_ = color;
    }
}
