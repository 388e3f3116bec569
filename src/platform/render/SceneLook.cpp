/*
 * Copies one object's sky, light, fog and shadow values into the scene's RenderSettings when it
 * starts; nothing here passes on later changes to the fields, and if two such components start,
 * the later one's values stand.
 */
#include "platform/render/SceneLook.h"

#include <algorithm>

#include "platform/render/RenderSettings.h"

KORAVEN_COMPONENT(SceneLook);

void SceneLook::Describe(TypeInfo& t) {
    t.Field("skyTop", &SceneLook::skyTop);
    t.Field("skyHorizon", &SceneLook::skyHorizon);
    t.Field("groundColor", &SceneLook::groundColor);
    t.Field("ambientSky", &SceneLook::ambientSky);
    t.Field("ambientGround", &SceneLook::ambientGround);
    t.Field("fog", &SceneLook::fog);
    t.Field("fogStart", &SceneLook::fogStart, FieldRange{.min = 0.0});
    t.Field("fogEnd", &SceneLook::fogEnd, FieldRange{.min = 0.0});
    t.Field("shadowDistance", &SceneLook::shadowDistance, FieldRange{.min = 0.0, .aboveMin = true});
}

void SceneLook::OnStart() {
    RenderSettings& look = scene().Service<RenderSettings>();
    look.skyTop = skyTop;
    look.skyHorizon = skyHorizon;
    look.groundColor = groundColor;
    look.ambientSky = ambientSky;
    look.ambientGround = ambientGround;
    look.fog = fog;
    // A fog that ended before it began would divide by nothing in the shader.
    look.fogStart = fogStart;
    // Keeps the end at least 1 m past the start: fogStart 60 with fogEnd 50 gives 61, while 600
    // stays.
    look.fogEnd = std::max(fogEnd, fogStart + 1.0f);
    look.shadowDistance = shadowDistance;
}
