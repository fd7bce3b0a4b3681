#pragma once
// What the desktop window and the web page share: drawing the game's scene
// and its UI into the current GL context, refitting it to a new size, and
// opening the sound device.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/render/Renderer.h"

namespace engine {
class Engine;
}
class HeadlessGame;

class GameView {
  public:
    /// `samples`: MSAA samples, -1 = by the GL (none on a software rasteriser).
    /// `fontInSteps`: the font atlas, when none is kept, baked over the
    /// start-up scene's frames (RendererConfig); whole before play is drawn.
    static engine::Result<std::unique_ptr<GameView>> Create(engine::render::GlApi api,
                                                            int samples = -1,
                                                            bool fontInSteps = false);
    /// One frame of the picture: clear (the bars), the board, the UI.
    engine::render::RenderStats Draw(HeadlessGame& game, int framebufferWidth,
                                     int framebufferHeight);
    /// The live loops' frame: draws only when the picture differs from the last
    /// one drawn (anything that moved, any new text, a new size) or `force`
    /// (the window system lost the picture). False: the last frame still stands.
    bool DrawIfChanged(HeadlessGame& game, int framebufferWidth, int framebufferHeight,
                       bool force = false);
    /// Why the picture cannot be drawn: a shader program that failed to link,
    /// named with its stage and the driver's log; empty while all is well. The
    /// live loops stop with it.
    const std::string& failure() const { return renderer_->shaderError(); }
    /// Whether every shader program is linked (DrawIfChanged links one a frame
    /// after the first): the play scene waits for it behind the loading bar.
    bool shadersLinked() const { return shadersLinked_; }
    /// Frames drawn so far (by either call).
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    engine::render::Renderer& renderer() { return *renderer_; }

  private:
    std::unique_ptr<engine::render::Renderer> renderer_;
    std::uint64_t framesDrawn_ = 0;
    bool shadersLinked_ = false;
};

/// Tells the game its screen changed size: the camera refits its 9:16 picture.
void ResizeGame(HeadlessGame& game, int width, int height);

/// Real sound when a device answers; otherwise the engine keeps its silent
/// backend, with one log line.
void UseDeviceAudio(engine::Engine& engine);
