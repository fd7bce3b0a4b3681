#pragma once
// Builds the tutorial's manager and its pointing hand into the play scene.
struct SceneLayout;

namespace engine {
class Scene;
class Transform;
}  // namespace engine

class TutManager;

/// The TutManager object (active) with its hand (hidden until the tutorial
/// starts), the hand's stage positions from the layout; `level` is where the
/// level builder places the cars.
TutManager* BuildTutManager(engine::Scene& scene, const SceneLayout& layout,
                            engine::Transform* level);
