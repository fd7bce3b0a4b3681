#pragma once
// Offscreen GL through EGL's surfaceless platform: no display, no pbuffer;
// frames go to a framebuffer object (multisampled, resolved on read). This is
// what --screenshot runs, tests and benchmarks use on machines without a screen.
#include <memory>

#include "engine/render/GlContext.h"

namespace engine::render {

struct OffscreenConfig {
    int width = 720;
    int height = 1280;
    GlApi api = GlApi::Gl33Core;
    /// MSAA samples (clamped to what the driver offers; 1 = none).
    int samples = 4;
};

class EglOffscreen final : public GlContext {
  public:
    /// Creates the context and makes it current. Fails with one readable line
    /// when EGL, the surfaceless platform or a 3.x context is not available.
    static Result<std::unique_ptr<EglOffscreen>> Create(const OffscreenConfig& config);
    ~EglOffscreen() override;
    EglOffscreen(const EglOffscreen&) = delete;
    EglOffscreen& operator=(const EglOffscreen&) = delete;

    GlApi api() const override { return config_.api; }
    int width() const override { return config_.width; }
    int height() const override { return config_.height; }
    void MakeCurrent() override;
    void BindTarget() override;
    Result<void> ReadPixels(Image& out) override;
    void Present() override {}

  private:
    EglOffscreen() = default;
    Result<void> CreateTargets();
    void DestroyTargets();

    OffscreenConfig config_;
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned drawFbo_ = 0, resolveFbo_ = 0;
    unsigned colorRb_ = 0, depthRb_ = 0, resolveRb_ = 0;
    int samples_ = 1;
};

}  // namespace engine::render
