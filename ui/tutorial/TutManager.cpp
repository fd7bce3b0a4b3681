#include "ui/tutorial/TutManager.h"

#include "cars/Car.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Prefs.h"
#include "game/PrefKeys.h"

TutManager* TutManager::Instance = nullptr;

void TutManager::Awake() {
    Instance = this;
    _isDoneTuttor = tutorialOff || engine::Prefs::GetInt(PrefKeys::level) > 1;
}

void TutManager::StartTut() {
    // Done (a later level saved, or switched off): disabling colliders now
    // would leave cars that no stage ever gives back.
    if (_isDoneTuttor) return;
    currentStage = 1;
    if (hand) hand->gameObject()->SetActive(true);
    cars.clear();
    if (level) level->gameObject()->GetComponentsInChildren<Car>(cars, /*includeInactive=*/false);
    colliders.assign(cars.size(), nullptr);
    for (size_t i = 0; i < cars.size(); ++i) {
        colliders[i] = cars[i]->gameObject()->GetComponent<engine::BoxCollider>();
        if (colliders[i]) colliders[i]->SetEnabled(false);
    }
    StageTut();
}

void TutManager::StageTut() {
    const engine::Vec3* places[] = {&pos1, &pos2, &pos3, &pos4};
    if (currentStage >= 1 && currentStage <= 4) {
        const size_t i = size_t(currentStage - 1);
        if (i < colliders.size() && colliders[i]) colliders[i]->SetEnabled(true);
        if (hand) hand->SetPosition(*places[i]);
    } else if (currentStage == 5) {
        if (hand) hand->gameObject()->SetActive(false);
        // A first level with more than four cars would otherwise keep the
        // rest untappable for good, and they would go back to the pool so.
        for (engine::BoxCollider* c : colliders)
            if (c) c->SetEnabled(true);
    }
}

void TutManager::UpStage() {
    if (_isDoneTuttor) return;
    if (currentStage < 5) {
        currentStage += 1;
        StageTut();
    }
}

bool TutManager::isGuiding() const {
    return !_isDoneTuttor && hand && hand->gameObject()->activeSelf() && currentStage < 5;
}
