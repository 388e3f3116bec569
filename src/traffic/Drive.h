#pragma once
// A rear-wheel-drive physics-wheel car: forward input drives the rear wheels, backward
// input brakes them, and the front wheels steer.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class WheelCollider;

class Drive final : public Component {
public:
    Ref<WheelCollider> fwheelL, fwheelR, rwheelL, rwheelR;
    float steerMax = 30.0f;  ///< degrees at full "Horizontal"
    float motorMax = 30.0f;  ///< N·m at full forward "Vertical"
    float brakeMax = 30.0f;  ///< N·m at full backward "Vertical"
    float steer = 0.0f;      ///< -1..1
    float motor = 0.0f;      ///< -1..0, negative is forward
    float brake = 0.0f;      ///< 0..1

    static void Describe(TypeInfo& t);
    void OnFrame() override;
};
