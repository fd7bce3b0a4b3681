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
    // ---- Built by the garage template, never written in play. ----
    engine::Transform* spawnPos = nullptr;   // the mouth; cars come out along its forward
    engine::Transform* checkLeft = nullptr;  // the exit rays' origins (4.5 world units long)
    engine::Transform* checkRight = nullptr;
    engine::MeshRenderer* notiRender = nullptr;  // material 1 shows the next car's colour
    engine::TextLabel* carCountText = nullptr;
    engine::LayerMask carLayer = engine::Layers::Mask(engine::Layers::Car);

    // ---- One level: Init fills them, each release takes the front car. ----
    std::vector<CarInGarage> carInBox;  // cars still inside, next first
    int carRemain = 0;                  // carInBox's size, as the label shows it

    /// Fills the garage after a spawn from the pool and looks at its exit 0.25 s later.
    void Init(const std::vector<CarInGarage>& cars);
    /// Looks at the exit: a car standing there becomes the messenger (it calls StartCheck
    /// again when it leaves, 0.2 s after its claim); a clear exit releases the next car.
    /// Garages whose messenger this one took over look again too. Re-entrant calls are
    /// ignored.
    void StartCheck();
    /// Releases the front car through the mouth; the garage shrinks away and returns to
    /// the pool after the last. Nothing when empty or without the controller.
    void SpawnNextCar();
    /// How far in front of the mouth a car of this size key appears, world units (0 if unknown).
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
