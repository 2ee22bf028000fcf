// The browser page host: a WebGL2 context on the page's canvas, frames on the browser's animation
// frames, the canvas kept at the screen's device pixels, and touches and the mouse turned into
// pointer events in those pixels. Built only into the page (emscripten), from html5.h.
#pragma once
#include <functional>
#include <string>

#include "core/math.h"
#include "ui/pointer.h"

namespace eng {

struct PageSettings {
    std::string canvas = "#canvas";  // CSS selector of the canvas the page shell provides
    bool antialias = true;           // asked of the browser, which may refuse
    float maxPixelRatio = 3;         // device pixels per CSS pixel, at most (>= 1); caps the fill cost
};

class Page {
public:
    Page() = default;
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Makes a WebGL2 context on the canvas current and starts listening to it. On failure `error`
    // says why.
    bool Create(const PageSettings& settings, std::string* error = nullptr);
    // Canvas pixels; the canvas is matched to its size on screen before each frame.
    void FramebufferSize(int& width, int& height) const;

    // Fingers get the lowest free number when they touch, so one finger is finger 0, as the mouse's
    // left button is. Positions are canvas pixels from the top left.
    std::function<void(PointerPhase phase, Vec2 pixels, int finger)> OnPointer;
    // Whether the event OnPointer was just given came from the mouse (else from a touch).
    bool LastPointerFromMouse() const { return lastFromMouse_; }
    // True when the page is hidden (another tab, the phone's home screen), false when it is back.
    std::function<void(bool paused)> OnPause;

    // Hands the loop to the browser: `frame(dt)` runs once per animation frame with the seconds
    // since the previous one, until it returns false. Never returns; what the caller keeps on its
    // stack stays valid, since that stack is abandoned, not unwound.
    [[noreturn]] void Run(std::function<bool(float dt)> frame);

    // The screen's description (ui/screen_description.h) in CSS pixels from the canvas's top left.
    std::string DescribeScreen() const;

    static constexpr int kMaxFingers = 10;

private:
    struct Events;
    void MatchCanvasToScreen();
    Vec2 ToPixels(long cssX, long cssY) const;
    int FingerFor(long id, bool claim);  // -1: none free, or an id never seen going down
    void Send(PointerPhase phase, Vec2 pixels, long id, bool claim);
    void ReleaseAll();
    void Clock(double nowMs);

    PageSettings settings_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    int width_ = 0, height_ = 0;
    double cssWidth_ = 0, cssHeight_ = 0;
    bool mouseDown_ = false;
    long touchIds_[kMaxFingers] = {};
    bool touchUsed_[kMaxFingers] = {};
    Vec2 lastPixels_[kMaxFingers] = {};
    bool hidden_ = false;
    bool lastFromMouse_ = false;
    std::function<bool(float)> frame_;
    double lastFrameMs_ = 0;
    double firstFrameMs_ = -1, interactiveMs_ = -1;
    long frames_ = 0;
};

}  // namespace eng
