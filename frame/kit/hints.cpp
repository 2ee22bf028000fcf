/*
 * Switches hint objects on or off, one by index or all off together.
 */
#include "frame/kit/hints.h"

namespace game {

void SetHintActive(const HintList& hints, int index, bool on) {
    // Rejecting negatives here keeps -1 from becoming a huge size_t below.
    if (index < 0 || index >= static_cast<int>(hints.size())) return;
    if (eng::Object* hint = hints[static_cast<size_t>(index)].Get()) hint->SetActive(on);
}

void HideAllHints(const HintList& hints) {
    for (const auto& hint : hints)
        if (hint) hint->SetActive(false);
}

}  // namespace game
