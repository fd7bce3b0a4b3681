#pragma once
// What the desktop window and the web page share: drawing the game's scene
// and its UI into the current GL context, refitting it to a new size, and
// opening the sound device.
#include <memory>

#include "engine/core/Result.h"
#include "engine/render/Renderer.h"

namespace engine {
class Engine;
}
class HeadlessGame;

class GameView {
  public:
    static engine::Result<std::unique_ptr<GameView>> Create(engine::render::GlApi api);
    /// One frame of the picture: clear (the bars), the board, the UI.
    engine::render::RenderStats Draw(HeadlessGame& game, int framebufferWidth,
                                     int framebufferHeight);

  private:
    std::unique_ptr<engine::render::Renderer> renderer_;
};

/// Tells the game its screen changed size: the camera refits its 9:16 picture.
void ResizeGame(HeadlessGame& game, int width, int height);

/// Real sound when a device answers; otherwise the engine keeps its silent
/// backend, with one log line.
void UseDeviceAudio(engine::Engine& engine);
