/*
 * Wires the two buttons once, on the first activation, since OnEnable runs again at later showings
 * and would add the listeners twice.
 */
#include "ui/ReplayPopup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/GameManager.h"
#include "services/Analytics.h"
#include "services/StringData.h"

void ReplayPopup::OnEnable() {
    if (wired_) return;
    wired_ = true;
    if (closeButton)
        closeButton->AddListener([this] {
            Hide();
            Analytics::LogEvent(StringData::BUTTON_REPLAY_CLOSE);
        });
    if (replayButton)
        replayButton->AddListener([this] {
            if (GameManager::Instance) GameManager::Instance->Replay();
            // Hide() would also write timeScale 1; plain deactivation leaves the clock alone.
            gameObject()->SetActive(false);
            Analytics::LogEvent(StringData::BUTTON_REPLAY_REPLAY);
        });
}
