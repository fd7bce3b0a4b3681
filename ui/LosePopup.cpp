/*
 * Shows why the level was lost and lays it out again on one tap. The reason is refreshed at each
 * activation, while the button is wired only at the first.
 */
#include "ui/LosePopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "services/Analytics.h"
#include "services/StringData.h"
#include "ui/PlayScreen.h"

void LosePopup::OnEnable() {
    if (reasonText && PlayScreen::Instance) reasonText->text = PlayScreen::Instance->lossReason;
    if (wired_) return;
    wired_ = true;
    if (replayButton)
        replayButton->AddListener([this] {
            Hide();
            if (GameManager::Instance) GameManager::Instance->Replay();
            Analytics::LogEvent(StringData::BUTTON_LOSE_REPLAY);
        });
}
