/*
 * Opens a GL ES 3.0 window through GLFW and turns GLFW's C callbacks into pointer, pause and
 * resize calls on a Window. Each callback finds its Window through GLFW's user pointer, converts
 * the cursor to framebuffer pixels where needed, and updates the press and focus state before
 * calling out. A count shared by all Windows starts GLFW with the first one and shuts it down with
 * the last. With no window open, the accessors and SwapBuffers fall back to harmless values or do
 * nothing.
 */
#include "host/window_glfw.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/log.h"

namespace eng {

namespace {

// Raised only after Create succeeds and lowered in Destroy, so a failed Create leaves it
// untouched. It has no lock, and GLFW wants its window calls on the main thread anyway.
int gOpenWindows = 0;

void ErrorCallback(int code, const char* message) { Log::Error("window: GLFW error %d: %s", code, message); }

Window* Self(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }

}  // namespace

Window::~Window() { Destroy(); }

// Can be called again on an open Window: the old one is closed first, while OnPointer, OnPause and
// OnResize stay set.
bool Window::Create(const WindowSettings& settings, std::string* error) {
    Destroy();
    glfwSetErrorCallback(ErrorCallback);
    if (gOpenWindows == 0 && !glfwInit()) {
        if (error) *error = "GLFW could not start (no display?)";
        return false;
    }
    struct Attempt {
        int api;
        int samples;
    };
    // The native API is what the desktop driver knows best; EGL covers setups where it has no
    // GL ES path. Antialiasing is dropped last, only when nothing else gives a context.
    const Attempt attempts[] = {{GLFW_NATIVE_CONTEXT_API, settings.msaaSamples},
                                {GLFW_EGL_CONTEXT_API, settings.msaaSamples},
                                {GLFW_NATIVE_CONTEXT_API, 0},
                                {GLFW_EGL_CONTEXT_API, 0}};
    // Failed attempts are expected on some machines; only the outcome is worth a log line.
    glfwSetErrorCallback(nullptr);
    // With msaaSamples 4 the order is native with 4, EGL with 4, native with 0, EGL with 0; the
    // first window that opens ends the search.
    for (const Attempt& a : attempts) {
        // GLFW keeps hints from one window to the next, so each attempt starts again from the
        // defaults.
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, a.api);
        glfwWindowHint(GLFW_SAMPLES, a.samples);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        glfwWindowHint(GLFW_RESIZABLE, settings.resizable ? GLFW_TRUE : GLFW_FALSE);
        window_ = glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
        if (window_) break;
    }
    glfwSetErrorCallback(ErrorCallback);
    if (!window_) {
        // Another Window may still be using GLFW, so it is shut down here only when none is open.
        if (gOpenWindows == 0) glfwTerminate();
        if (error) *error = "no window with a GL ES 3.0 context (native or EGL)";
        return false;
    }
    ++gOpenWindows;
    // Set before the callbacks are installed, since they reach the Window through it. The class
    // cannot be copied or moved, so the address holds as long as the object does.
    glfwSetWindowUserPointer(window_, this);
    glfwMakeContextCurrent(window_);
    // The swap interval applies to the current context, so this has to follow
    // glfwMakeContextCurrent.
    glfwSwapInterval(settings.vsync ? 1 : 0);
    glfwSetMouseButtonCallback(window_, MouseButton);
    glfwSetCursorPosCallback(window_, CursorPos);
    glfwSetKeyCallback(window_, Key);
    glfwSetWindowFocusCallback(window_, Focus);
    glfwSetWindowIconifyCallback(window_, Iconify);
    glfwSetFramebufferSizeCallback(window_, Resize);
    pressed_ = false;
    focused_ = true;
    iconified_ = false;
    paused_ = false;
    return true;
}

void Window::Destroy() {
    if (!window_) return;
    glfwDestroyWindow(window_);
    window_ = nullptr;
    if (--gOpenWindows == 0) glfwTerminate();
}

void Window::PollEvents() { glfwPollEvents(); }
// A Window that is not open counts as closing, so a loop that tests this ends.
bool Window::ShouldClose() const { return !window_ || glfwWindowShouldClose(window_); }
void Window::SetShouldClose(bool close) {
    if (window_) glfwSetWindowShouldClose(window_, close ? GLFW_TRUE : GLFW_FALSE);
}
void Window::SwapBuffers() {
    if (window_) glfwSwapBuffers(window_);
}

void Window::FramebufferSize(int& width, int& height) const {
    width = height = 0;
    if (window_) glfwGetFramebufferSize(window_, &width, &height);
}

void Window::WindowSize(int& width, int& height) const {
    width = height = 0;
    if (window_) glfwGetWindowSize(window_, &width, &height);
}

Vec2 Window::ContentScale() const {
    float x = 1, y = 1;
    if (window_) glfwGetWindowContentScale(window_, &x, &y);
    return {x, y};
}

double Window::Seconds() { return glfwGetTime(); }

// Scales by framebuffer size over window size: at 540x960 on a 1080x1920 framebuffer, (100, 200)
// becomes (200, 400). A window size of zero gives a scale of 1 instead of a division by zero.
Vec2 Window::ToPixels(double x, double y) const {
    int ww, wh, fw, fh;
    WindowSize(ww, wh);
    FramebufferSize(fw, fh);
    double sx = ww > 0 ? static_cast<double>(fw) / ww : 1, sy = wh > 0 ? static_cast<double>(fh) / wh : 1;
    return {static_cast<float>(x * sx), static_cast<float>(y * sy)};
}

// pressed_ keeps Down and Up in pairs: a release whose Up was already sent on losing focus is
// ignored.
void Window::MouseButton(GLFWwindow* w, int button, int action, int) {
    Window* self = Self(w);
    if (!self || button != GLFW_MOUSE_BUTTON_LEFT) return;
    double x, y;
    glfwGetCursorPos(w, &x, &y);
    Vec2 p = self->ToPixels(x, y);
    if (action == GLFW_PRESS && !self->pressed_) {
        self->pressed_ = true;
        if (self->OnPointer) self->OnPointer(PointerKind::Down, p, 0, false);
    } else if (action == GLFW_RELEASE && self->pressed_) {
        self->pressed_ = false;
        if (self->OnPointer) self->OnPointer(PointerKind::Up, p, 0, false);
    }
}

void Window::CursorPos(GLFWwindow* w, double x, double y) {
    Window* self = Self(w);
    if (self && self->OnPointer) self->OnPointer(PointerKind::Move, self->ToPixels(x, y), 0, !self->pressed_);
}

void Window::Key(GLFWwindow* w, int key, int, int action, int) {
    // Only raises GLFW's close flag; the window stays open until the owner acts on ShouldClose,
    // and SetShouldClose(false) can still cancel it.
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) glfwSetWindowShouldClose(w, GLFW_TRUE);
}

void Window::Focus(GLFWwindow* w, int focused) {
    Window* self = Self(w);
    if (!self) return;
    self->focused_ = focused == GLFW_TRUE;
    // A finger cannot stay down on a window that has gone away.
    if (!self->focused_ && self->pressed_) {
        self->pressed_ = false;
        double x, y;
        glfwGetCursorPos(w, &x, &y);
        if (self->OnPointer) self->OnPointer(PointerKind::Up, self->ToPixels(x, y), 0, false);
    }
    // Comes after the Up above, so a listener sees the press end before it is told to pause.
    self->UpdatePause();
}

void Window::Iconify(GLFWwindow* w, int iconified) {
    Window* self = Self(w);
    if (!self) return;
    self->iconified_ = iconified == GLFW_TRUE;
    self->UpdatePause();
}

void Window::Resize(GLFWwindow* w, int width, int height) {
    Window* self = Self(w);
    if (self && self->OnResize) self->OnResize(width, height);
}

// Merges focus and minimising into one signal, sent only on a change. Losing focus and then being
// minimised gives a single OnPause(true), and OnPause(false) waits until both are undone.
void Window::UpdatePause() {
    bool paused = !focused_ || iconified_;
    if (paused == paused_) return;
    paused_ = paused;
    if (OnPause) OnPause(paused);
}

}  // namespace eng
