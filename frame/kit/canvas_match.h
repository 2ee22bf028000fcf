// Every display's canvas scalers follow the screen's shape the same way: screens narrower than
// the reference 1080:1920 match its width (0), the others its height (1).
#pragma once
#include <vector>

#include "core/ref.h"

namespace eng { class CanvasScaler; }

namespace game {

void MatchCanvasScalers(const std::vector<eng::Ref<eng::CanvasScaler>>& scalers);

}  // namespace game
