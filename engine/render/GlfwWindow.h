#pragma once
// A desktop window through GLFW with a GL 3.3 core context (portrait 720x1280
// by default, resizable). The app polls it and reads its input through the
// GLFW handle; the renderer only sees a GlContext.
#include <memory>
#include <string>

#include "engine/render/GlContext.h"

struct GLFWwindow;

namespace engine::render {

struct WindowConfig {
    int width = 720;
    int height = 1280;
    std::string title = "carpark";
    bool resizable = true;
    bool vsync = true;
    /// MSAA samples requested from the window system (0 = none).
    int samples = 4;
    /// Hidden windows still render (window tests under xvfb).
    bool visible = true;
    /// Shrink width x height to the largest size of its shape that fits the
    /// primary monitor's work area (panels and the title bar left clear).
    bool fitWorkArea = false;
};

/// The largest size of `want`'s shape within `area` (and no larger than
/// `want`), in whole pixels; at least 1 x 1.
void FitWindowSize(int areaWidth, int areaHeight, int& width, int& height);

class GlfwWindow final : public GlContext {
  public:
    /// Opens the window and makes its context current; fails with one line
    /// (no display, no GL 3.3) instead of crashing.
    static Result<std::unique_ptr<GlfwWindow>> Create(const WindowConfig& config);
    ~GlfwWindow() override;
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

#if defined(__EMSCRIPTEN__)
    GlApi api() const override {
        return GlApi::Gles3;
    }
#else
    GlApi api() const override {
        return GlApi::Gl33Core;
    }
#endif
    /// Framebuffer size in pixels (differs from the window size on high-DPI screens).
    int width() const override;
    int height() const override;
    void MakeCurrent() override;
    void BindTarget() override;
    Result<void> ReadPixels(Image& out) override;
    void Present() override;

    bool ShouldClose() const;
    void PollEvents();
    /// Waits up to `timeoutSeconds` for an event, then handles what came.
    void WaitEvents(double timeoutSeconds);
    /// Minimised: nothing of it shows.
    bool iconified() const;
    GLFWwindow* handle() const {
        return window_;
    }

  private:
    GlfwWindow() = default;
    GLFWwindow* window_ = nullptr;
};

}  // namespace engine::render
