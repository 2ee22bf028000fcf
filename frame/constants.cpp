#include "frame/constants.h"

#include "core/content.h"

namespace game::Constants {

void DefineLayers() {
    // The numbers are part of the content's collision matrix; append, never renumber.
    static const char* names[] = {"Default", "TransparentFX", "IgnoreRaycast", "Water", "UI",
                                  Layer::Obstacle, Layer::DisabledGround, Layer::PathPoint, "Wall",
                                  "Victim", "DeathGround", "CandyPiece", "Ground", "Character", "HitBox"};
    int i = 0;
    for (const char* n : names) eng::Layers::Define(i++, n);
}

}  // namespace game::Constants
