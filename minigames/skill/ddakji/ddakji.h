// Ddakji: the paper-tile duel against Red, on the schoolyard's packed earth. Its rules are the
// duel's (minigames/skill/duel); this kind is its names, its level kind and its templates.
#pragma once
#include "minigames/skill/duel/paper_duel.h"
#include "minigames/skill/duel/ui_paper_duel.h"

namespace game {

class Ddakji : public eng::Behaviour<Ddakji, PaperDuel> {
public:
    static constexpr const char* kTypeName = "Ddakji";
};

class UIDdakji : public eng::Behaviour<UIDdakji, UIPaperDuel> {
public:
    static constexpr const char* kTypeName = "UIDdakji";
};

}  // namespace game
