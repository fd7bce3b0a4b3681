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
    static const std::string kMeshes[] = {"badge_1", "badge_2", "badge_3", "badge_4",
                                          "badge_5", "badge_6", "badge_7", "badge_8",
                                          "badge_9", "badge_10"};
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
    if (color != shownColor_ && color != ColorType::None) {
        render->SetMesh(ColorSymbols::MeshFor(color));
        shownColor_ = color;
    }
    // The roof badge takes the middle of the roof; the arrow makes room.
    const bool forward = car && ColorSymbols::Shown();
    if (arrow && forward != arrowForward_) {
        arrowForward_ = forward;
        arrow->SetLocalPosition(forward ? arrowForwardAt : arrowAt);
        arrow->SetLocalScale(forward ? arrowForwardScale : arrowScale);
    }
}

std::string_view ColorSymbols::ShapeName(ColorType color) {
    static const char* const kNames[] = {"circle", "triangle", "square", "diamond", "star",
                                         "plus",   "hexagon",  "heart",  "crescent", "cross"};
    const int i = int(color);
    return i >= 1 && i <= 10 ? kNames[i - 1] : "";
}

std::string_view ColorSymbols::ShapeGlyph(ColorType color) {
    static const char* const kGlyphs[] = {"●", "▲", "■", "◆", "★", "✚", "⬢", "♥", "☾", "✖"};
    const int i = int(color);
    return i >= 1 && i <= 10 ? kGlyphs[i - 1] : "";
}

std::string_view ColorSymbols::DisplayName(ColorType color) {
    switch (color) {
        case ColorType::Turqouise:
            return "Turquoise";
        case ColorType::DarkBlue:
            return "Dark blue";
        case ColorType::Gray:
            return "Grey";
        default:
            return ColorName(color);
    }
}
