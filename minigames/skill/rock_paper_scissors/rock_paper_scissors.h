// Rock, paper, scissors: the same duel against Red, thrown with sign cards in a game-show studio.
// Its rules are the duel's (minigames/skill/duel); this kind is its names, its level kind and its
// templates.
#pragma once
#include "minigames/skill/duel/paper_duel.h"
#include "minigames/skill/duel/ui_paper_duel.h"

namespace game {

class RockPaperScissors : public eng::Behaviour<RockPaperScissors, PaperDuel> {
public:
    static constexpr const char* kTypeName = "RockPaperScissors";
};

class UIRockPaperScissors : public eng::Behaviour<UIRockPaperScissors, UIPaperDuel> {
public:
    static constexpr const char* kTypeName = "UIRockPaperScissors";
};

}  // namespace game
