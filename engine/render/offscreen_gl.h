// A GL ES 3.0 context with no window and no display server (EGL; Mesa's surfaceless platform first,
// then the default display), drawing into a framebuffer object of a chosen size. Headless runs use
// it for --screenshot; the renderer's checks and benchmarks use it too. One at a time per process.
#pragma once
#include <string>

namespace eng {

struct OffscreenSettings {
    int width = 540;   // pixels, 1..8192
    int height = 960;  // pixels, 1..8192
};

class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Creates the context, makes it current and binds its framebuffer. On failure `error` says why.
    bool Create(const OffscreenSettings& settings, std::string* error = nullptr);
    bool MakeCurrent();
    // Binds the framebuffer, so the next Render draws into it.
    void Bind();
    bool Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The driver's name and version, for logs ("llvmpipe ... OpenGL ES 3.2 Mesa ...").
    std::string Description() const;
    void Destroy();

private:
    bool MakeFramebuffer();
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace eng
