/*
 * Sets up a GL 3.3 core or GLES 3 context without a window, on Mesa's surfaceless EGL platform,
 * and gives it a framebuffer whose pixels can be read back into an Image. Create goes through
 * display, API, config, context, function loading and targets in that order, since each step needs
 * the earlier ones, and returns the first failure as text. Drawing goes to drawFbo_; with
 * multisampling, ReadPixels resolves it into resolveFbo_ first. GL calls act on the current
 * context, so with several instances MakeCurrent comes before BindTarget or ReadPixels.
 */
#include "engine/render/EglOffscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/render/GL.h"

namespace engine::render {

namespace {
// Matches whole names in a space-separated list: a hit counts when it starts the list or follows a
// space, and ends at a space or the terminator. So "EGL_foo" is not found inside "EGL_foo_bar". A
// null list, as a failed query gives, has no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// eglGetError also resets the error, so call this once, straight after the EGL call that failed.
std::string EglErrorText() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "EGL error 0x%04x", unsigned(eglGetError()));
    return buf;
}
}  // namespace

Result<std::unique_ptr<EglOffscreen>> EglOffscreen::Create(const OffscreenConfig& config) {
    if (config.width <= 0 || config.height <= 0) return Fail("offscreen GL: bad size");
    // The software rasteriser gives the same pixels on every machine.
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);

    // Client extensions are queried without a display, because the answer decides whether a
    // surfaceless display can be requested at all.
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExts, "EGL_MESA_platform_surfaceless"))
        return Fail(
            "offscreen GL: EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); is "
            "Mesa installed?");

    std::unique_ptr<EglOffscreen> self(new EglOffscreen());
    self->config_ = config;
    EGLDisplay dpy =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY)
        return Fail("offscreen GL: no surfaceless EGL display (" + EglErrorText() + ")");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(dpy, &major, &minor))
        return Fail("offscreen GL: eglInitialize failed (" + EglErrorText() + ")");
    // Stored only after eglInitialize succeeds: the destructor does nothing while display_ is null
    // and terminates the display otherwise.
    self->display_ = dpy;
    if (!HasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return Fail("offscreen GL: EGL display cannot make a context current without a surface");

    const bool gles = config.api == GlApi::Gles3;
    if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API))
        return Fail(std::string("offscreen GL: eglBindAPI(") + (gles ? "GLES" : "GL") + ") failed");

    // The surface type must be given as 0: left out, it defaults to EGL_WINDOW_BIT and would
    // demand window support. Depth is not requested because the renderbuffers from CreateTargets
    // supply it.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    0,
                                    EGL_RENDERABLE_TYPE,
                                    gles ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig cfg = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, so the count is checked as well.
    if (!eglChooseConfig(dpy, configAttribs, &cfg, 1, &count) || count < 1)
        return Fail("offscreen GL: no EGL config for " + std::string(gles ? "GLES 3" : "GL 3.3"));

    const EGLint glAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                3,
                                EGL_CONTEXT_MINOR_VERSION,
                                3,
                                EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                EGL_NONE};
    const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, gles ? esAttribs : glAttribs);
    if (ctx == EGL_NO_CONTEXT)
        return Fail(std::string("offscreen GL: cannot create a ") +
                    (gles ? "GLES 3.0" : "GL 3.3 core") + " context (" + EglErrorText() + ")");
    self->context_ = ctx;
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx))
        return Fail("offscreen GL: eglMakeCurrent failed (" + EglErrorText() + ")");

    auto loader = reinterpret_cast<GLADloadfunc>(eglGetProcAddress);
    // The loader asks the current context for its version, so this has to follow eglMakeCurrent; 0
    // means loading failed.
    int version = gles ? gladLoadGLES2(loader) : gladLoadGL(loader);
    if (version == 0 || GLAD_VERSION_MAJOR(version) < 3)
        return Fail("offscreen GL: loading GL functions failed (version " +
                    std::to_string(GLAD_VERSION_MAJOR(version)) + "." +
                    std::to_string(GLAD_VERSION_MINOR(version)) + ")");
    if (auto r = self->CreateTargets(); !r) return Fail(r.error());
    return self;
}

EglOffscreen::~EglOffscreen() {
    if (!display_) return;
    auto dpy = static_cast<EGLDisplay>(display_);
    if (context_) {
        // The targets belong to this context, so it is made current to delete them, then released
        // so that eglDestroyContext can free it at once.
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
        DestroyTargets();
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(dpy, static_cast<EGLContext>(context_));
    }
    eglTerminate(dpy);
    eglReleaseThread();
}

// Framebuffer bindings are context state, so what was last bound in this context is bound again
// afterwards.
void EglOffscreen::MakeCurrent() {
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                   static_cast<EGLContext>(context_));
    // The loader's pointers are process-wide: reload them for this context's API.
    auto loader = reinterpret_cast<GLADloadfunc>(eglGetProcAddress);
    if (config_.api == GlApi::Gles3)
        gladLoadGLES2(loader);
    else
        gladLoadGL(loader);
}

Result<void> EglOffscreen::CreateTargets() {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request for 16 samples where the driver allows 4 gives 4, and a request for 0 gives 1. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    samples_ = std::clamp(config_.samples, 1, std::max(1, int(maxSamples)));
    const int w = config_.width, h = config_.height;

    glGenRenderbuffers(1, &colorRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    // One sample is passed as 0, which means plain storage. A request for 1 lets the driver choose
    // a multisampled buffer, which ReadPixels could not read directly from drawFbo_. Depth below
    // must use the same count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_ > 1 ? samples_ : 0, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_ > 1 ? samples_ : 0,
                                     GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &drawFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthRb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return Fail("offscreen GL: framebuffer incomplete at " + std::to_string(w) + "x" +
                    std::to_string(h));

    // glReadPixels cannot read a multisampled framebuffer, hence a single-sample copy; it needs
    // colour only.
    if (samples_ > 1) {
        glGenRenderbuffers(1, &resolveRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveRb_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return Fail("offscreen GL: resolve framebuffer incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    // The viewport is set explicitly because a context without a surface has no window size to
    // take it from.
    glViewport(0, 0, w, h);
    return {};
}

// Deleting name 0 is ignored by GL, so this also works without resolve targets or after
// CreateTargets stopped halfway. The context that owns the names must be current.
void EglOffscreen::DestroyTargets() {
    GLuint fbos[] = {drawFbo_, resolveFbo_};
    GLuint rbs[] = {colorRb_, depthRb_, resolveRb_};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(3, rbs);
    drawFbo_ = resolveFbo_ = colorRb_ = depthRb_ = resolveRb_ = 0;
}

void EglOffscreen::BindTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
}

Result<void> EglOffscreen::ReadPixels(Image& out) {
    const int w = config_.width, h = config_.height;
    if (samples_ > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // This blit averages the samples. Both rectangles are the same size because a multisample
        // resolve cannot scale, and both buffers are RGBA8.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    }
    auto r = ReadBoundFramebuffer(w, h, out);
    // Binds drawFbo_ for reading and drawing again, even when the read failed, so that later
    // drawing does not land in the resolve buffer.
    BindTarget();
    return r;
}

}  // namespace engine::render
