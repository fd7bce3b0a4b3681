#include "ui/TutManager.h"

TutManager* TutManager::Instance = nullptr;

// The guided hand comes with the tutorial screens; until then the tutorial
// only keeps its stage so the first level's taps are counted.
void TutManager::StartTut() {
    isRunning = true;
    stage = 0;
}

void TutManager::UpStage() {
    if (!isRunning) return;
    stage += 1;
    if (stage >= 4) isRunning = false;
}
