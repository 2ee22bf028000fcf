/*
 * Sets the bar's fill, at once or over time, and switches star marks on and off.
 */
#include "frame/ui_progress.h"

namespace game {

void UIProgress::SetProgress(float amount, int starPass, float duration, std::function<void()> callback) {
    if (fill) {
        if (duration > 0) {
            // An older tween still running would write the same fill as the new one.
            eng::TweenEngine().KillTarget(fill->GetId());
            fill->TweenFill(amount, duration).SetEase(eng::Ease::Linear).OnComplete([cb = std::move(callback)] {
                if (cb) cb();
            });
        } else {
            fill->fillAmount = amount;
        }
    }
    // With three marks and starPass 2, the first two show and the third is off.
    for (size_t i = 0; i < starsPass.size(); ++i)
        if (starsPass[i]) starsPass[i]->SetActive(static_cast<int>(i) < starPass);
}

}  // namespace game
