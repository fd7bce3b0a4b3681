/*
 * Opens windows with a GL context through GLFW and runs their frame and event calls. Create starts
 * the library for the first window, sets the hints, opens the window and makes its context
 * current, since GL functions can be looked up only after that. A count shared by the windows lets
 * the destructor shut GLFW down with the last one. A frame goes from BindTarget through drawing
 * and an optional ReadPixels to Present.
 */
#include "engine/render/GlfwWindow.h"

#include <algorithm>

#include "engine/render/GL.h"
// GL.h first: GLFW must not pull in the system GL header.
#include <GLFW/glfw3.h>

#include <string>

namespace engine::render {

namespace {
// Windows that hold GLFW open: glfwInit runs when this is 0, glfwTerminate when it falls back to
// 0. Nothing locks it, so make and destroy windows on the main thread, as GLFW requires.
int g_windows = 0;

std::string GlfwErrorText() {
#if defined(__EMSCRIPTEN__)
    return "no detail";  // the browser's GLFW is 3.2: no glfwGetError
#else
    const char* text = nullptr;
    // Reading the error also clears it, so ask once for each failure.
    int code = glfwGetError(&text);
    if (code == GLFW_NO_ERROR) return "no detail";
    return text ? std::string(text) : "GLFW error " + std::to_string(code);
#endif
}
}  // namespace

void FitWindowSize(int areaWidth, int areaHeight, int& width, int& height) {
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return;
    // The 1.0 keeps a window that fits from growing. For 720 x 1280 in an area of 1920 x 1032, s
    // is min(1, 2.67, 0.80625), which gives 580 x 1032.
    const double s = std::min({1.0, double(areaWidth) / width, double(areaHeight) / height});
    width = std::max(1, int(width * s));
    height = std::max(1, int(height * s));
}

Result<std::unique_ptr<GlfwWindow>> GlfwWindow::Create(const WindowConfig& wanted) {
    if (g_windows == 0) {
        if (!glfwInit())
            return Fail("window: cannot start GLFW (" + GlfwErrorText() + "); no display?");
    }
    // Counted only after glfwInit succeeded: a failed start returns before there is an object
    // whose destructor would take the count back.
    ++g_windows;
    std::unique_ptr<GlfwWindow> self(
        new GlfwWindow());  // from here the destructor balances glfwInit

    WindowConfig config = wanted;
#if !defined(__EMSCRIPTEN__)
    if (config.fitWorkArea)
        if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
            int x = 0, y = 0, w = 0, h = 0;
            glfwGetMonitorWorkarea(monitor, &x, &y, &w, &h);
            // The window manager's title bar and frame come on top of the client area.
            constexpr int kFrame = 48;
            FitWindowSize(w, h - kFrame, config.width, config.height);
        }
#endif

    // Hints stay set from one window to the next, so start from the defaults.
    glfwDefaultWindowHints();
#if defined(__EMSCRIPTEN__)
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);  // WebGL2
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
#else
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
#endif
    glfwWindowHint(GLFW_RESIZABLE, config.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, config.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, config.samples);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);  // contact shadows gather in alpha
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);  // contact shadows skip standing objects by it

    self->window_ =
        glfwCreateWindow(config.width, config.height, config.title.c_str(), nullptr, nullptr);
    if (!self->window_)
        return Fail("window: cannot open a GL 3.3 core window (" + GlfwErrorText() + ")");
    glfwMakeContextCurrent(self->window_);
#if !defined(__EMSCRIPTEN__)
    int version = gladLoadGL(reinterpret_cast<GLADloadfunc>(glfwGetProcAddress));
    if (version == 0 || GLAD_VERSION_MAJOR(version) < 3)
        return Fail("window: loading GL functions failed");
#endif
    glfwSwapInterval(config.vsync ? 1 : 0);
    return self;
}

GlfwWindow::~GlfwWindow() {
    // Null when Create failed before a window existed; the count is still taken back.
    if (window_) glfwDestroyWindow(window_);
    if (--g_windows == 0) glfwTerminate();
}

int GlfwWindow::width() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return w;
}

int GlfwWindow::height() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return h;
}

void GlfwWindow::MakeCurrent() {
    glfwMakeContextCurrent(window_);
#if !defined(__EMSCRIPTEN__)
    // glad keeps its function pointers in globals, and they may differ between contexts, so they
    // are loaded again.
    gladLoadGL(reinterpret_cast<GLADloadfunc>(glfwGetProcAddress));
#endif
}
void GlfwWindow::BindTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Result<void> GlfwWindow::ReadPixels(Image& out) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The frame is in the back buffer until the swap, which leaves that buffer's contents
    // undefined.
    glReadBuffer(GL_BACK);
    return ReadBoundFramebuffer(width(), height(), out);
}

void GlfwWindow::Present() {
    glfwSwapBuffers(window_);
}
bool GlfwWindow::ShouldClose() const {
    return glfwWindowShouldClose(window_) != 0;
}
void GlfwWindow::PollEvents() {
    glfwPollEvents();
}
void GlfwWindow::WaitEvents(double timeoutSeconds) {
    glfwWaitEventsTimeout(timeoutSeconds);
}
bool GlfwWindow::iconified() const {
    return glfwGetWindowAttrib(window_, GLFW_ICONIFIED) != 0;
}

}  // namespace engine::render
