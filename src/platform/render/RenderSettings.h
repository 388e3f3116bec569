#pragma once
// The look of the world around the objects: the sky gradient, the ambient light and
// the distance fog. Shared by every camera.

#include "platform/math/Color.h"

struct RenderSettings {
    static inline Color skyTop{0.30f, 0.52f, 0.85f, 1.0f};
    static inline Color skyHorizon{0.74f, 0.84f, 0.93f, 1.0f};
    static inline Color groundColor{0.42f, 0.44f, 0.40f, 1.0f};  ///< below the horizon
    static inline Color ambientSky{0.45f, 0.50f, 0.58f, 1.0f};   ///< light from above
    static inline Color ambientGround{0.25f, 0.23f, 0.20f, 1.0f};
    static inline bool fog = true;
    static inline float fogStart = 60.0f;        ///< m, clear up to here
    static inline float fogEnd = 600.0f;         ///< m, only the horizon colour from here
    static inline float shadowDistance = 60.0f;  ///< m in front of the camera covered by shadows
};
