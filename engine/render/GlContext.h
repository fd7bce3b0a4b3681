#pragma once
// A GL context backend: where frames go (a window, an offscreen buffer). The
// renderer never knows which one it draws into; swap them like platform
// backends. Creation returns a Result so that a missing display or GL driver
// becomes one clear line for the caller.
#include "engine/core/Result.h"
#include "engine/render/Image.h"

namespace engine::render {

enum class GlApi {
    Gl33Core,  // desktop OpenGL 3.3 core profile
    Gles3,     // OpenGL ES 3.0 / WebGL2
};

class GlContext {
  public:
    virtual ~GlContext() = default;
    virtual GlApi api() const = 0;
    /// Size in pixels of what the renderer draws into.
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void MakeCurrent() = 0;
    /// Binds the framebuffer frames are drawn into.
    virtual void BindTarget() = 0;
    /// Reads the frame drawn since the last Present (call before Present).
    virtual Result<void> ReadPixels(Image& out) = 0;
    /// Shows the frame (swap for a window; nothing to do offscreen).
    virtual void Present() = 0;
};

}  // namespace engine::render
