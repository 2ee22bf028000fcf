// Makes the mini-games' components (and the buttons' calls into them) known to the content loader.
#pragma once

namespace game {
void RegisterMinigameComponents();
}
