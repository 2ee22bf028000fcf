// Party match's synthesized sounds: the knock-over pop, the floor's drop and the party's music.
#pragma once

namespace game {

void RegisterPartySounds();

}  // namespace game
