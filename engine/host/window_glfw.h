// The desktop window: GLFW with a GL ES 3.0 context (the native context API, else EGL), the mouse
// standing in for a finger in framebuffer pixels (the renderer's and the UI's pixels), Escape to
// close, and a pause signal when the window loses focus or is minimised.
#pragma once
#include <functional>
#include <string>

#include "core/math.h"

struct GLFWwindow;

namespace eng {

struct WindowSettings {
    int width = 540;   // screen coordinates (pixels at a content scale of 1)
    int height = 960;  // portrait, like the phone
    std::string title = "Recess Run";
    bool resizable = true;
    bool vsync = true;
    int msaaSamples = 4;  // asked of the window's framebuffer; 0 for none
};

enum class PointerKind { Down, Move, Up };

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current. On failure `error` says why.
    bool Create(const WindowSettings& settings, std::string* error = nullptr);
    void Destroy();
    bool IsOpen() const { return window_ != nullptr; }

    void PollEvents();
    bool ShouldClose() const;
    void SetShouldClose(bool close);
    void SwapBuffers();
    void FramebufferSize(int& width, int& height) const;  // pixels
    void WindowSize(int& width, int& height) const;       // screen coordinates
    Vec2 ContentScale() const;                           // 2 on a typical high-density screen
    bool Paused() const { return paused_; }
    // Seconds since GLFW started, from the wall clock: for the host's frame pacing only.
    static double Seconds();
    GLFWwindow* Handle() const { return window_; }

    // Finger 0 is the mouse's left button. Moves come while it is held and, with hover set, while
    // it is not. Positions are in framebuffer pixels from the top left.
    std::function<void(PointerKind kind, Vec2 pixels, int finger, bool hover)> OnPointer;
    // True when the window loses focus or is minimised, false when it is back.
    std::function<void(bool paused)> OnPause;
    std::function<void(int width, int height)> OnResize;  // framebuffer pixels

private:
    static void MouseButton(GLFWwindow* w, int button, int action, int mods);
    static void CursorPos(GLFWwindow* w, double x, double y);
    static void Key(GLFWwindow* w, int key, int scancode, int action, int mods);
    static void Focus(GLFWwindow* w, int focused);
    static void Iconify(GLFWwindow* w, int iconified);
    static void Resize(GLFWwindow* w, int width, int height);
    Vec2 ToPixels(double x, double y) const;
    void UpdatePause();

    GLFWwindow* window_ = nullptr;
    bool pressed_ = false;
    bool focused_ = true;
    bool iconified_ = false;
    bool paused_ = false;
};

}  // namespace eng
