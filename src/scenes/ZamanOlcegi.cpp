/*
 * Writes Olcek each frame, so a change to the field takes effect on the next one.
 */
#include "scenes/ZamanOlcegi.h"

#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(ZamanOlcegi);

void ZamanOlcegi::Describe(TypeInfo& t) {
    t.Field("Olcek", &ZamanOlcegi::Olcek);
}

void ZamanOlcegi::OnFrame() {
    Time::SetTimeScale(Olcek);
}
