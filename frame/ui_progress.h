// A fill bar (the level progress and the splash's loading bar) with optional star marks.
#pragma once
#include <functional>
#include <vector>

#include "core/archive.h"
#include "core/ref.h"
#include "ui/widgets.h"

namespace game {

class UIProgress : public eng::Behaviour<UIProgress> {
public:
    static constexpr const char* kTypeName = "UIProgress";
    eng::Ref<eng::Image> fill;
    std::vector<eng::Ref<eng::Object>> starsPass;
    void Serialize(eng::Archive& a) override { a("fill", fill); a("starsPass", starsPass); }
    // With a duration the fill moves there and `callback` runs at the end; without, it jumps
    // there and `callback` is not run.
    void SetProgress(float amount, int starPass, float duration, std::function<void()> callback);
    float Value() const { return fill ? fill->fillAmount : 0.0f; }
};

}  // namespace game
