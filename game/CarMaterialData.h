#pragma once
// The material of each colour: the general table (passengers, seat figures,
// garage indicator) and one table per car size (car bodies).
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MeshRenderer.h"
#include "game/ConfigAssets.h"
#include "game/Enums.h"

class CarMaterialData : public engine::Component {
  public:
    /// Set in Awake, cleared in OnDestroy; null in tests that build no materials (nothing is
    /// recoloured then).
    static CarMaterialData* Instance;

    // ---- Authored colour tables, set by the scene builder before Awake. ----
    MaterialSO carMaterialConfig;  // the general table: passengers, seat figures, indicators
    MaterialSO seat4Config;        // car bodies, by size
    MaterialSO seat6Config;
    MaterialSO seat8Config;      // the ten-seaters
    engine::Material secretCar;  // a mystery car's body while hidden

    // ---- Built from the tables in Awake; one run. ----
    std::vector<ColorType> _materials;  // every colour, in kAllColors order
    std::map<ColorType, engine::Material> _carMaterialDictionary;
    std::map<ColorType, engine::Material> _seat4Materials;
    std::map<ColorType, engine::Material> _seat6Materials;
    std::map<ColorType, engine::Material> _seat8Materials;

    void Awake() override;
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    // Lookups, after Awake. A colour missing from its table logs a line and gives a
    // magenta "Missing" material.
    /// A car body: the table of the car's size (the general table for CarType::None).
    const engine::Material& GetCarMaterial(ColorType carColorType, CarType carType) const;
    const engine::Material& GetPassengerMaterial(ColorType colorType) const;
    /// From the general table.
    const engine::Material& GetMaterial(ColorType carColorType) const;
    /// A colour drawn from the game's stream among all but the last `endIndex` of
    /// `_materials` (None is last).
    ColorType GetRadomColor(int endIndex) const;
    /// Whether the table a car of that size uses holds the colour.
    bool HasCarMaterial(ColorType carColorType, CarType carType) const;

  private:
    const std::map<ColorType, engine::Material>& TableFor(CarType carType) const;
};
