// Makes every shell component known to the content loader.
#pragma once

namespace game {
void RegisterShellComponents();
}
