#pragma once
// Couples the suspensions of the two wheels of one axle: the more compressed wheel is
// pushed up and the other pulled down by a force in proportion to the difference, so the
// body rolls less in a turn.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Wheel;

class AntiRollBar final : public Component {
public:
    Ref<Wheel> wheel1;             ///< one wheel of the axle
    Ref<Wheel> wheel2;             ///< the other wheel of the axle
    float coefficient = 10000.0f;  ///< N per unit of compression difference

    static void Describe(TypeInfo& t);
    void OnFixedStep() override;
};
