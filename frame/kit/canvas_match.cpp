/*
 * Writes one match value, 0 or 1 by the global controller's answer, into every scaler given,
 * passing over empty references.
 */
#include "frame/kit/canvas_match.h"

#include "frame/global_controller.h"
#include "ui/rect_transform.h"

namespace game {

void MatchCanvasScalers(const std::vector<eng::Ref<eng::CanvasScaler>>& scalers) {
    float match = GlobalController::IsUIMatchWidth() ? 0.0f : 1.0f;
    for (const auto& scaler : scalers)
        if (scaler) scaler->matchWidthOrHeight = match;
}

}  // namespace game
