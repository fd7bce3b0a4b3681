#pragma once
// The start-up scene (the game's name, a loading bar, the version) and the
// connectivity watch that outlives it.
#include <string>

namespace engine {
class Scene;
class SceneLoad;
class SceneObject;
}  // namespace engine

class PopupCheckInternet;

/// The start-up scene's root "Startup" (active): its camera, its canvas and
/// the Loading component that lets `load` activate once the bar is full.
engine::SceneObject* BuildStartupScene(engine::Scene& scene, engine::SceneLoad* load,
                                       const std::string& version);

/// The connectivity watch, a top-level object of its own with a canvas above
/// every other, so it lives on whichever scene shows; its popup starts hidden.
PopupCheckInternet* BuildConnectivityWatch(engine::Scene& scene);
