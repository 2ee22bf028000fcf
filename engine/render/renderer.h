// Draws a World through its main camera, then the UI layer over it. The null backend does the same
// CPU work (the render queue) and counts what it would draw, for headless runs and tests; the GL ES
// 3.0 backend draws into whichever framebuffer is bound when Render is called: a window's, or an
// offscreen context's.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/world.h"
#include "render/render_queue.h"
#include "ui/draw_list.h"

namespace eng {

struct RenderStats {
    int drawCalls = 0;       // sky, meshes, shadows, effects and UI commands
    int triangles = 0;
    int uiDrawCalls = 0;
    int meshUploads = 0;     // this frame (GL only)
    int textureUploads = 0;  // this frame (GL only)
};

struct GLRendererSettings {
    int msaaSamples = 4;     // 0 or 1: no antialiasing; capped by what the driver allows
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // `width` x `height` are the target's size in pixels; the UI list is in the same pixels.
    virtual void Render(World& world, const UiDrawList* ui, int width, int height) = 0;
    // The last frame as RGBA, top row first; false when the backend keeps no pixels (null).
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    const RenderStats& Stats() const { return stats_; }
    const RenderQueue& Queue() const { return queue_; }

protected:
    // Fills stats_ with what the queue and the UI list amount to.
    void CountFrame(const UiDrawList* ui);
    RenderStats stats_;
    RenderQueue queue_;
};

std::unique_ptr<Renderer> CreateNullRenderer();
// Needs a current GL ES 3.0 context (window or offscreen); nullptr when its shaders fail to build.
std::unique_ptr<Renderer> CreateGLRenderer(const GLRendererSettings& settings = {});

}  // namespace eng
