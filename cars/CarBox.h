#pragma once
// A garage: releases its queued cars one at a time through its exit whenever
// the exit is clear; a label counts the cars inside and an indicator shows
// the colour of the next one. Shrinks away after the last release.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/MeshRenderer.h"
#include "game/LevelData.h"

class CarBox : public engine::Component {
  public:
    std::vector<CarInGarage> carInBox;
    engine::Transform* spawnPos = nullptr;
    engine::Transform* checkLeft = nullptr;
    engine::Transform* checkRight = nullptr;
    engine::MeshRenderer* notiRender = nullptr;
    int carRemain = 0;
    engine::LayerMask carLayer = engine::Layers::Mask(engine::Layers::Car);
    engine::TextLabel* carCountText = nullptr;

    void Init(const std::vector<CarInGarage>& cars);
    void StartCheck();
    void SpawnNextCar();
    /// Mouth distance by size key.
    static float MouthDistance(int carSize);

  private:
    void CountCar();
    engine::Routine FirstCheck();
    /// The exit rays: names the car in the exit as messenger, else releases.
    void Look();

    /// Garages that had named this garage's messenger before it did.
    std::vector<CarBox*> handedOver_;
    bool looking_ = false;
};
