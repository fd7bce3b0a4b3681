#pragma once
// The first level's guided tutorial: a hand that points at the cars to tap.
// It starts when the first level's queue has formed; every accepted tap
// advances it one stage.
#include <vector>

#include "engine/core/Component.h"

class Car;

class TutManager : public engine::Component {
  public:
    static TutManager* Instance;

    int stage = 0;
    bool isRunning = false;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    void StartTut();
    void UpStage();
};
