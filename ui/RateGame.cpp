/*
 * Turns a star index into lit stars and one of two buttons, then closes the popup by one of three
 * exits that differ in what they remember: a stored pref, a flag on the play screen, or nothing.
 */
#include "ui/RateGame.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/App.h"
#include "engine/platform/Prefs.h"
#include "game/PrefKeys.h"
#include "ui/PlayScreen.h"

namespace {
void Show(engine::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

void RateGame::OnEnable() {
    for (engine::SceneObject* s : starts) Show(s, false);
    Show(buttonOK, false);
    Show(buttonRate, false);
}

void RateGame::Rate(int index) {
    // The index is zero-based: 3 lights four stars and shows OK, 4 lights five and shows the rate
    // button.
    for (size_t i = 0; i < starts.size(); ++i) Show(starts[i], int(i) <= index);
    Show(buttonOK, index < 4);
    Show(buttonRate, index >= 4);
}

void RateGame::ButtonRate() {
    engine::Prefs::SetInt(PrefKeys::rateGame, 1);
    engine::AppServices& app = engine::Engine::Current().app();
    app.OpenURL("market://details?id=" + app.identifier);
    gameObject()->SetActive(false);
}

void RateGame::ButtonOk() {
    gameObject()->SetActive(false);
}

void RateGame::ButtonClose() {
    if (PlayScreen::Instance) PlayScreen::Instance->isClose = true;
    gameObject()->SetActive(false);
}

int RateGame::litStars() const {
    int n = 0;
    for (const engine::SceneObject* s : starts) n += s && s->activeSelf();
    return n;
}
