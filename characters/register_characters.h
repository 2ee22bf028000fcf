// Makes the character components known to the content loader (called once at boot).
#pragma once

namespace game {
void RegisterCharacterComponents();
}
