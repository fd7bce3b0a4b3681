/*
 * Fills the colour maps from the authored tables in Awake and answers lookups from them
 * afterwards. Lookups return references into these maps, so running Awake again leaves references
 * handed out earlier dangling. They use find because operator[] would add an empty material for an
 * unknown colour.
 */
#include "game/CarMaterialData.h"

#include "engine/platform/Log.h"
#include "engine/platform/Random.h"

CarMaterialData* CarMaterialData::Instance = nullptr;

namespace {
const engine::Material& Missing() {
    // Static, because callers are given a reference that has to outlive the call.
    static const engine::Material m{"Missing", {1, 0, 1}, 1, false};
    return m;
}
}  // namespace

void CarMaterialData::Awake() {
    Instance = this;
    _carMaterialDictionary.clear();
    _seat4Materials.clear();
    _seat6Materials.clear();
    _seat8Materials.clear();
    // One pass driven by the general table; the asset checks make sure every
    // size table is at least as long.
    const auto& general = carMaterialConfig.colorAttributes;
    for (size_t i = 0; i < general.size(); ++i) {
        _carMaterialDictionary[general[i].carColorType] = general[i].material;
        // The length tests keep hand-made short tables in range. Entries past the general table's
        // length are not read: with 10 general colours, entry 10 of a size table is ignored.
        if (i < seat4Config.colorAttributes.size())
            _seat4Materials[seat4Config.colorAttributes[i].carColorType] =
                seat4Config.colorAttributes[i].material;
        if (i < seat6Config.colorAttributes.size())
            _seat6Materials[seat6Config.colorAttributes[i].carColorType] =
                seat6Config.colorAttributes[i].material;
        if (i < seat8Config.colorAttributes.size())
            _seat8Materials[seat8Config.colorAttributes[i].carColorType] =
                seat8Config.colorAttributes[i].material;
    }
    // Taken from the enum's list, not the tables, so a colour can be drawn that has no material.
    _materials.assign(std::begin(kAllColors), std::end(kAllColors));
}

const std::map<ColorType, engine::Material>& CarMaterialData::TableFor(CarType t) const {
    switch (t) {
        // The ten-seaters use the table named for eight seats.
        case CarType::Seat10:
            return _seat8Materials;
        case CarType::Seat6:
            return _seat6Materials;
        case CarType::Seat4:
            return _seat4Materials;
        default:
            return _carMaterialDictionary;
    }
}

const engine::Material& CarMaterialData::GetCarMaterial(ColorType c, CarType t) const {
    const auto& table = TableFor(t);
    auto it = table.find(c);
    if (it == table.end()) {
        engine::log::Error(
            engine::log::Format("materials: no material for colour %d, size %d", int(c), int(t)));
        return Missing();
    }
    return it->second;
}

// Asks without the log line that GetCarMaterial writes for a missing colour.
bool CarMaterialData::HasCarMaterial(ColorType c, CarType t) const {
    return TableFor(t).count(c) != 0;
}

const engine::Material& CarMaterialData::GetPassengerMaterial(ColorType c) const {
    return GetMaterial(c);
}

const engine::Material& CarMaterialData::GetMaterial(ColorType c) const {
    auto it = _carMaterialDictionary.find(c);
    if (it == _carMaterialDictionary.end()) {
        engine::log::Error(engine::log::Format("materials: no material for colour %d", int(c)));
        return Missing();
    }
    return it->second;
}

ColorType CarMaterialData::GetRadomColor(int endIndex) const {
    // With n colours and endIndex 1 the index runs from 0 to n - 2. endIndex must stay below n,
    // and Awake must have run, or there is nothing to draw from.
    int k = engine::Rand::Range(0, int(_materials.size()) - endIndex);
    return _materials[size_t(k)];
}
