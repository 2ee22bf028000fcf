// Makes every shell component known to the content loader.
#pragma once

namespace game {
void RegisterShellComponents();
// Methods that buttons in content may call by name.
void RegisterShellMethods();
}
