// Makes the kit's components creatable from content, and the revive offer's buttons callable.
#pragma once

namespace game {
void RegisterKit();
}
