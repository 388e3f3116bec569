/*
 * Each physics step writes equal and opposite forces into the two wheels' suspensionForceInput,
 * and leaves both untouched if either wheel is missing.
 */
#include "vehicle/AntiRollBar.h"

#include <cmath>

#include "platform/core/TypeInfo.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(AntiRollBar);

void AntiRollBar::Describe(TypeInfo& t) {
    t.Field("wheel1", &AntiRollBar::wheel1);
    t.Field("wheel2", &AntiRollBar::wheel2);
    t.Field("coefficient", &AntiRollBar::coefficient);
}

void AntiRollBar::OnFixedStep() {
    Wheel* a = wheel1.get();
    Wheel* b = wheel2.get();
    if (!a || !b) return;
    // Compressions of 0.6 and 0.4 with coefficient 10000 give 2000 and -2000.
    float force = (a->compression - b->compression) * coefficient;
    // A broken compression must not throw the body about.
    if (!std::isfinite(force)) force = 0.0f;
    a->suspensionForceInput = force;
    b->suspensionForceInput = -force;
}
