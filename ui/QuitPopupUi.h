#pragma once
// The builder of "Quit the game?", the popup the back key opens.
class QuitPopup;
namespace engine {
class Transform;
}

/// Builds the popup (inactive) under the play screen's canvas `canvas`.
QuitPopup* BuildQuitPopup(engine::Transform* canvas);
