#pragma once
// Keeps a wheel's visible model on its physics wheel: on the ground under the wheel's
// centre (or hanging at full suspension drop in the air), spun by the wheel's rpm and
// turned by its steer angle, and drops a skid object each frame the wheel slides sideways.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

class WheelCollider;

class Teker_Hizalama_QXT final : public Component {
public:
    static constexpr float kSkidSlip = 5.0f;  ///< m/s of sideways slip that leaves a skid

    Ref<WheelCollider> Sorumlu_Collider;  ///< the wheel this model belongs to
    Prefab Kayma_Prefab;                  ///< optional skid object
    float Rotasyon_Degeri = 0.0f;         ///< degrees, accumulated spin of the model

    static void Describe(TypeInfo& t);
    void OnFrame() override;
};
