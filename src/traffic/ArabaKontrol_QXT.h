#pragma once
// The simplest physics-wheel car: front-wheel drive and steering straight from the input
// axes, the rear wheels braked while Space is held, and the four wheel models spun by
// their wheels' rpm. In field names O is front, A rear, Sol left and Sag right.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Transform;
class WheelCollider;

class ArabaKontrol_QXT final : public Component {
public:
    static constexpr float kHandBrake = 20.0f;  ///< N·m on the rear wheels while Space is held

    Ref<Transform> TekerNesne_OSol, TekerNesne_OSag, TekerNesne_ASag, TekerNesne_ASol;
    float MotorGucu = 0.0f;        ///< motor torque at full "Vertical"
    float YonlendirmeGucu = 0.0f;  ///< degrees of steer at full "Horizontal"
    Ref<WheelCollider> TekerCollider_OSag, TekerCollider_OSol, TekerCollider_ASag,
        TekerCollider_ASol;

    static void Describe(TypeInfo& t);
    void OnFrame() override;
};
