// Tutorial hints of a mini-game's display: a list of objects shown and hidden by index. An index
// outside the list, or an empty entry, changes nothing.
#pragma once
#include <vector>

#include "core/object.h"
#include "core/ref.h"

namespace game {

using HintList = std::vector<eng::Ref<eng::Object>>;

void SetHintActive(const HintList& hints, int index, bool on);
inline void ShowHint(const HintList& hints, int index) { SetHintActive(hints, index, true); }
inline void HideHint(const HintList& hints, int index) { SetHintActive(hints, index, false); }
void HideAllHints(const HintList& hints);

}  // namespace game
