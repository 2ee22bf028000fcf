/*
 * Counts what a frame amounts to in draw calls and triangles, and supplies a backend that draws
 * nothing. The null backend builds the queue and then counts it, in that order, since CountFrame
 * reads the finished queue.
 */
#include "render/renderer.h"

namespace eng {

void Renderer::CountFrame(const UiDrawList* ui) {
    // Uploads are counted while a backend draws, before this runs, so they are carried over the
    // reset.
    int uploadsMesh = stats_.meshUploads, uploadsTex = stats_.textureUploads;
    stats_ = {};
    stats_.meshUploads = uploadsMesh;
    stats_.textureUploads = uploadsTex;
    if (queue_.View().camera && queue_.View().clearWithSky) {
        ++stats_.drawCalls;
        // The sky is one triangle large enough to cover the screen.
        stats_.triangles += 1;
    }
    for (const auto* list : {&queue_.Opaque(), &queue_.Shadows(), &queue_.Transparent()})
        for (const DrawItem& d : *list) {
            ++stats_.drawCalls;
            stats_.triangles += static_cast<int>(d.indexCount / 3);
        }
    if (ui)
        for (const UiDrawCmd& c : ui->commands) {
            if (!c.indexCount) continue;
            ++stats_.drawCalls;
            ++stats_.uiDrawCalls;
            stats_.triangles += static_cast<int>(c.indexCount / 3);
        }
}

namespace {

class NullRenderer final : public Renderer {
public:
    void Render(World& world, const UiDrawList* ui, int width, int height) override {
        queue_.Build(world, width, height);
        CountFrame(ui);
    }
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
        // Clears the caller's buffer and size too, so no older picture is mistaken for this frame.
        rgba.clear();
        width = height = 0;
        return false;
    }
};

}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace eng
