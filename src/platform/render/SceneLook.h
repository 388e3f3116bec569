#pragma once
// The look of a scene's world as scene data: its sky gradient, ambient light, distance fog
// and shadow reach. Put on any object; before the first frame it hands its values to the
// scene's RenderSettings, so a mountain track can have a deep sky and a long haze while the
// other scenes keep the default look.

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Color.h"

class SceneLook final : public Component {
public:
    Color skyTop{0.30f, 0.52f, 0.85f, 1.0f};
    Color skyHorizon{0.74f, 0.84f, 0.93f, 1.0f};
    Color groundColor{0.42f, 0.44f, 0.40f, 1.0f};  ///< below the horizon
    Color ambientSky{0.45f, 0.50f, 0.58f, 1.0f};   ///< light from above
    Color ambientGround{0.25f, 0.23f, 0.20f, 1.0f};
    bool fog = true;
    float fogStart = 60.0f;        ///< m, clear up to here
    float fogEnd = 600.0f;         ///< m, only the horizon colour from here
    float shadowDistance = 60.0f;  ///< m in front of the camera covered by shadows

    static void Describe(TypeInfo& t);
    void OnStart() override;
};
