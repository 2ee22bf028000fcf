// Glass bridge's own sounds, synthesized once and named for content like the shared ones: a safe
// landing on a pane that holds ("glass_step") and a pane shattering ("glass_break").
#pragma once

namespace game {

// Builds the clips on first use and names them in the sound table; safe to call at every boot.
void RegisterGlassSounds();

}  // namespace game
