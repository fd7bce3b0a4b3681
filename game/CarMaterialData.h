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
    static CarMaterialData* Instance;

    std::vector<ColorType> _materials;
    MaterialSO carMaterialConfig;
    std::map<ColorType, engine::Material> _carMaterialDictionary;
    engine::Material secretCar;
    MaterialSO seat4Config;
    std::map<ColorType, engine::Material> _seat4Materials;
    MaterialSO seat6Config;
    std::map<ColorType, engine::Material> _seat6Materials;
    MaterialSO seat8Config;
    std::map<ColorType, engine::Material> _seat8Materials;

    void Awake() override;
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    const engine::Material& GetCarMaterial(ColorType carColorType, CarType carType) const;
    const engine::Material& GetPassengerMaterial(ColorType colorType) const;
    const engine::Material& GetMaterial(ColorType carColorType) const;
    ColorType GetRadomColor(int endIndex) const;
    /// Whether the table a car of that size uses holds the colour.
    bool HasCarMaterial(ColorType carColorType, CarType carType) const;

  private:
    const std::map<ColorType, engine::Material>& TableFor(CarType carType) const;
};
