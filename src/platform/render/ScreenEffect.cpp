/*
 * Lists the effect's three values under their names, with no range set here.
 */
#include "platform/render/ScreenEffect.h"

#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(ScreenEffect);

void ScreenEffect::Describe(TypeInfo& t) {
    t.Field("vignette", &ScreenEffect::vignette);
    t.Field("radius", &ScreenEffect::radius);
    t.Field("tint", &ScreenEffect::tint);
}
