#include "host/page_web.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "ui/screen_description.h"
#include "ui/ui_system.h"

namespace eng {

namespace {

// The mouse takes a finger number like a touch does, under an identifier no touch has.
constexpr long kMouseId = -1;

}  // namespace

// The html5.h callbacks: each answers true to take the event from the browser, which stops the
// page from scrolling or zooming and the mouse events a browser makes up from touches.
struct Page::Events {
    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        Page* self = static_cast<Page*>(user);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button != 0) return EM_FALSE;
        Vec2 p = self->ToPixels(e->targetX, e->targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                if (self->mouseDown_) return EM_TRUE;
                self->mouseDown_ = true;
                self->Send(PointerPhase::Down, p, kMouseId, true);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                if (self->mouseDown_) self->Send(PointerPhase::Move, p, kMouseId, false);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEUP:
            case EMSCRIPTEN_EVENT_MOUSELEAVE:
                // A button released outside the canvas is never heard of: leaving it lets go.
                if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button != 0) return EM_FALSE;
                if (!self->mouseDown_) return EM_FALSE;
                self->mouseDown_ = false;
                self->Send(PointerPhase::Up, p, kMouseId, false);
                return EM_TRUE;
            default: return EM_FALSE;
        }
    }

    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* user) {
        Page* self = static_cast<Page*>(user);
        PointerPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerPhase::Down
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerPhase::Move
                                                                  : PointerPhase::Up;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            self->Send(phase, self->ToPixels(t.targetX, t.targetY), t.identifier, phase == PointerPhase::Down);
        }
        return EM_TRUE;
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        Page* self = static_cast<Page*>(user);
        bool hidden = e->hidden != 0;
        if (hidden == self->hidden_) return EM_FALSE;
        self->hidden_ = hidden;
        // A finger cannot stay down on a page that has gone away.
        if (hidden) self->ReleaseAll();
        if (self->OnPause) self->OnPause(hidden);
        return EM_FALSE;
    }

    static void Frame(void* user) {
        Page* self = static_cast<Page*>(user);
        double now = emscripten_get_now();
        float dt = self->lastFrameMs_ > 0 ? static_cast<float>((now - self->lastFrameMs_) / 1000.0) : 1.0f / 60.0f;
        self->lastFrameMs_ = now;
        ++self->frames_;
        self->MatchCanvasToScreen();
        if (self->frame_ && !self->frame_(dt)) {
            emscripten_cancel_main_loop();
            Log::Info("page: the game loop has ended");
        }
        self->Clock(emscripten_get_now());
    }
};

// Milliseconds since the page was opened to the first frame and to the first frame a player can
// tap something in; the page keeps them as Module.pageTimes.
void Page::Clock(double nowMs) {
    if (interactiveMs_ >= 0) return;
    if (firstFrameMs_ < 0) {
        firstFrameMs_ = nowMs;
        Log::Info("page: first frame after %.0f ms", nowMs);
    }
    for (const UiSystem::ShownElement& e : Ui().Shown()) {
        if (!e.tappable) continue;
        interactiveMs_ = nowMs;
        Log::Info("page: interactive after %.0f ms (the first frame that takes a tap)", nowMs);
        break;
    }
    EM_ASM({ Module.pageTimes = ({firstFrame: $0, interactive: $1 >= 0 ? $1 : null}); }, firstFrameMs_, interactiveMs_);
}

std::string Page::DescribeScreen() const {
    return eng::DescribeScreen(Ui(), {frames_, cssWidth_, cssHeight_, width_ > 0 && cssWidth_ > 0 ? cssWidth_ / width_ : 1});
}

Page::~Page() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool Page::Create(const PageSettings& settings, std::string* error) {
    settings_ = settings;
    if (settings_.maxPixelRatio < 1) settings_.maxPixelRatio = 1;
    const char* canvas = settings_.canvas.c_str();
    // web/shell.html makes the canvas's context early with these same attributes (the browser
    // hands that one back here); a change here is a change there.
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = settings_.antialias ? EM_TRUE : EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attrs);
    if (context <= 0) {
        if (error) *error = "the browser gives no WebGL2 context on " + settings_.canvas;
        return false;
    }
    context_ = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    MatchCanvasToScreen();

    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, Events::Mouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, Events::Mouse);
    emscripten_set_mouseup_callback(canvas, this, EM_TRUE, Events::Mouse);
    emscripten_set_mouseleave_callback(canvas, this, EM_TRUE, Events::Mouse);
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, Events::Touch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, Events::Touch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, Events::Touch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, Events::Touch);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, Events::Visibility);
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = visibility.hidden != 0;
    return true;
}

void Page::FramebufferSize(int& width, int& height) const {
    width = width_;
    height = height_;
}

void Page::MatchCanvasToScreen() {
    const char* canvas = settings_.canvas.c_str();
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(canvas, &cssW, &cssH);
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(ratio >= 1)) ratio = 1;
    if (ratio > settings_.maxPixelRatio) ratio = settings_.maxPixelRatio;
    int w = static_cast<int>(std::lround(cssW * ratio)), h = static_cast<int>(std::lround(cssH * ratio));
    // A canvas not laid out yet (or hidden) keeps the size it has.
    if (w <= 0 || h <= 0) {
        emscripten_get_canvas_element_size(canvas, &width_, &height_);
        return;
    }
    cssWidth_ = cssW;
    cssHeight_ = cssH;
    if (w != width_ || h != height_) {
        emscripten_set_canvas_element_size(canvas, w, h);
        emscripten_get_canvas_element_size(canvas, &width_, &height_);
    }
}

Vec2 Page::ToPixels(long cssX, long cssY) const {
    double sx = cssWidth_ > 0 ? width_ / cssWidth_ : 1, sy = cssHeight_ > 0 ? height_ / cssHeight_ : 1;
    return {static_cast<float>(cssX * sx), static_cast<float>(cssY * sy)};
}

int Page::FingerFor(long id, bool claim) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (touchUsed_[i] && touchIds_[i] == id) return i;
    if (!claim) return -1;
    for (int i = 0; i < kMaxFingers; ++i) {
        if (touchUsed_[i]) continue;
        touchUsed_[i] = true;
        touchIds_[i] = id;
        return i;
    }
    return -1;
}

void Page::Send(PointerPhase phase, Vec2 pixels, long id, bool claim) {
    int finger = FingerFor(id, claim);
    if (finger < 0) return;  // more fingers than the game counts, or one it never saw go down
    lastPixels_[finger] = pixels;
    if (phase == PointerPhase::Up) touchUsed_[finger] = false;
    lastFromMouse_ = id == kMouseId;
    if (OnPointer) OnPointer(phase, pixels, finger);
}

void Page::ReleaseAll() {
    mouseDown_ = false;
    for (int i = 0; i < kMaxFingers; ++i) {
        if (!touchUsed_[i]) continue;
        touchUsed_[i] = false;
        if (OnPointer) OnPointer(PointerPhase::Up, lastPixels_[i], i);
    }
}

namespace {
Page* gShown = nullptr;
}

void Page::Run(std::function<bool(float dt)> frame) {
    gShown = this;
    frame_ = std::move(frame);
    lastFrameMs_ = 0;
    // Frames follow the browser's animation frames (the display's rate, paused with the page).
    emscripten_set_main_loop_arg(Events::Frame, this, 0, EM_TRUE);
    std::abort();  // not reached: the call above leaves main for the browser's loop
}

}  // namespace eng

// The screen as JSON for the page's scripts and tests: window.recessScreen() in the shell.
extern "C" EMSCRIPTEN_KEEPALIVE const char* recess_screen() {
    static std::string text;
    text = eng::gShown ? eng::gShown->DescribeScreen() : "{}";
    return text.c_str();
}
