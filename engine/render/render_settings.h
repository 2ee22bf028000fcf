// The scene's look that levels set: the sky (a vertical gradient) and the three ambient
// colours (from above, the horizon and below) that light every lit surface.
#pragma once
#include <string>

#include "core/math.h"

namespace eng {

struct SkyGradient {
    std::string name;
    Color top{0.45f, 0.7f, 0.95f, 1};
    Color horizon{1.0f, 0.85f, 0.7f, 1};
    Color bottom{0.95f, 0.8f, 0.65f, 1};
};

struct RenderSettings {
    static inline const SkyGradient* skybox = nullptr;
    static inline Color ambientSkyColor{0.8f, 0.85f, 1.0f, 1};
    static inline Color ambientEquatorColor{0.6f, 0.6f, 0.6f, 1};
    static inline Color ambientGroundColor{0.4f, 0.4f, 0.4f, 1};
    static inline Vec3 sunDirection{-0.4f, -1.0f, 0.5f};  // towards which the light shines
    static inline Color sunColor{1.0f, 0.97f, 0.9f, 1};
    // Distance haze towards the sky's horizon colour, so far things melt into the sky.
    static inline bool fog = true;
    static inline float fogStartDistance = 25;  // metres from the camera where it begins
    static inline float fogEndDistance = 180;   // metres where it is at its thickest
};

}  // namespace eng
