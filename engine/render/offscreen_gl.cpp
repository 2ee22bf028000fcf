/*
 * Opens an EGL display, creates a GL ES 3.0 context on it and gives it a framebuffer with a colour
 * and a depth-stencil renderbuffer. Create() goes from display to config, context, optional
 * pbuffer and framebuffer, making the context current before the first GL call. Handles are stored
 * as soon as they exist, so Destroy() can clean up after a Create() that stopped halfway. Bind(),
 * Resize() and Description() do not make the context current; the caller does that with
 * MakeCurrent() if another one has taken its place.
 */
#include "render/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

namespace eng {

namespace {

// Matches whole words in the space-separated list, so a name that is just the start of a longer
// one does not count. A null list, as from a failed query, has no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// Returns false so that a failing step can report and leave in one statement.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Surfaceless needs no X server or GPU device node: exactly what a container has.
EGLDisplay OpenDisplay() {
    // Asking without a display gives the client extensions. They must be checked as well as the
    // pointer, since eglGetProcAddress may return one for a function the platform does not
    // support.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay && HasExtension(clientExt, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

}  // namespace

OffscreenContext::~OffscreenContext() { Destroy(); }

bool OffscreenContext::Create(const OffscreenSettings& settings, std::string* error) {
    Destroy();
    EGLDisplay dpy = OpenDisplay();
    if (dpy == EGL_NO_DISPLAY) return Fail(error, "no EGL display (surfaceless or default)");
    display_ = dpy;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return Fail(error, "EGL cannot bind the GL ES API");

    EGLint withPbuffer[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                            EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    // A surface type of 0 lifts the default demand for window support. Colour sizes can be left
    // out because drawing goes to the framebuffer object.
    EGLint anySurface[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    bool pbufferConfig = eglChooseConfig(dpy, withPbuffer, &config, 1, &count) && count > 0;
    if (!pbufferConfig && !(eglChooseConfig(dpy, anySurface, &config, 1, &count) && count > 0))
        return Fail(error, "no EGL config for GL ES 3");

    EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctxAttribs);
    if (ctx == EGL_NO_CONTEXT) return Fail(error, "eglCreateContext failed for GL ES 3.0");
    context_ = ctx;

    // Without surfaceless contexts, a tiny pbuffer stands in; drawing goes to the FBO either way.
    bool surfaceless = HasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    // If neither way is open, surface_ stays null and eglMakeCurrent decides whether the context
    // can be used.
    if (!surfaceless && pbufferConfig) {
        EGLint pb[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        EGLSurface s = eglCreatePbufferSurface(dpy, config, pb);
        if (s != EGL_NO_SURFACE) surface_ = s;
    }
    if (!MakeCurrent()) return Fail(error, "eglMakeCurrent failed");
    // Limits the size to 1..8192, so 0 becomes 1 and 10000 becomes 8192; Width() and Height() give
    // the limited values.
    width_ = std::max(1, std::min(settings.width, 8192));
    height_ = std::max(1, std::min(settings.height, 8192));
    if (!MakeFramebuffer()) return Fail(error, "the offscreen framebuffer is incomplete");
    return true;
}

bool OffscreenContext::MakeCurrent() {
    if (!display_ || !context_) return false;
    EGLSurface s = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    return eglMakeCurrent(static_cast<EGLDisplay>(display_), s, s, static_cast<EGLContext>(context_)) == EGL_TRUE;
}

bool OffscreenContext::MakeFramebuffer() {
    // The names are made once. On a resize they stay, and glRenderbufferStorage replaces their
    // storage, so the old picture is lost.
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // The viewport has to be set here, because a new context takes it from its surface, which is
    // 16 x 16 or missing.
    glViewport(0, 0, width_, height_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void OffscreenContext::Bind() {
    if (fbo_) glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

bool OffscreenContext::Resize(int width, int height) {
    if (!context_) return false;
    width_ = std::max(1, std::min(width, 8192));
    height_ = std::max(1, std::min(height, 8192));
    return MakeFramebuffer();
}

std::string OffscreenContext::Description() const {
    if (!context_) return {};
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
}

void OffscreenContext::Destroy() {
    if (!display_) return;
    EGLDisplay dpy = static_cast<EGLDisplay>(display_);
    // GL objects can be deleted only while their context is current. If that fails, they go with
    // the context below, which shares them with no other.
    if (context_ && MakeCurrent()) {
        GLuint rbs[2] = {color_, depth_};
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (color_) glDeleteRenderbuffers(2, rbs);
    }
    fbo_ = color_ = depth_ = 0;
    // The context is released first, since EGL puts off destroying a context or surface that is
    // still current.
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(dpy, static_cast<EGLSurface>(surface_));
    if (context_) eglDestroyContext(dpy, static_cast<EGLContext>(context_));
    // The display stays initialised: EGL shares it per process, and a later context reuses it.
    surface_ = context_ = display_ = nullptr;
    width_ = height_ = 0;
}

}  // namespace eng
