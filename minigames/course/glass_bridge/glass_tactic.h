// The auto-player's glass bridge. It watches the glow as a person does: a pane lighting up on the
// screen tells it which side of that pair holds, and a pane that broke shows the other side does.
// Attentive (always at skill 1) it remembers every glow it saw; absent-minded, only some, and on a
// pair it does not know it guesses, or now and then asks for the glow again by video. It never
// knows a pane it was not shown. Once the player stands ready it taps the half of the screen of
// the pane it chose, a reaction time later.
#pragma once
#include <vector>

#include "frame/autoplay.h"

namespace game {

// What the bot remembers of the bridge, pair by pair.
class GlassMemory {
public:
    // A pane of `pair` was seen glowing on `side`; kept for good when attentive, else by chance.
    void Glimpse(int pair, int side, bool attentive, BotMind& mind);
    // A pane of `pair` lies broken on `side`: the other one holds, and anyone can see it.
    void SeeBroken(int pair, int side);
    // The side remembered to hold, or -1.
    int Known(int pair) const;

private:
    void Set(int pair, int side);
    std::vector<int> known_;
};

void RegisterGlassBridgeTactic();

}  // namespace game
