/*
 * Each frame the vertical axis is split by sign into a motor and a brake share, which are stored
 * in fields and then scaled onto the rear wheels. Empty wheel references are skipped.
 */
#include "traffic/Drive.h"

#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"

KORAVEN_COMPONENT(Drive);

void Drive::Describe(TypeInfo& t) {
    t.Field("fwheelL", &Drive::fwheelL);
    t.Field("fwheelR", &Drive::fwheelR);
    t.Field("rwheelL", &Drive::rwheelL);
    t.Field("rwheelR", &Drive::rwheelR);
    t.Field("steerMax", &Drive::steerMax);
    t.Field("motorMax", &Drive::motorMax);
    t.Field("brakeMax", &Drive::brakeMax);
    t.Field("steer", &Drive::steer);
    t.Field("motor", &Drive::motor);
    t.Field("brake", &Drive::brake);
}

void Drive::OnFrame() {
    const float horizontal = Input::GetAxis("Horizontal");
    const float vertical = Input::GetAxis("Vertical");
    steer = math::Clamp(horizontal, -1.0f, 1.0f);
    motor = -math::Clamp(vertical, 0.0f, 1.0f);
    // At most one share is non-zero: input -0.5 gives no motor and brake 0.5, which is 15 N·m at
    // the default brakeMax.
    brake = -math::Clamp(vertical, -1.0f, 0.0f);
    for (WheelCollider* rear : {rwheelL.get(), rwheelR.get()}) {
        if (!rear) continue;
        // Both torques are written every frame, so releasing the input clears them.
        rear->motorTorque = motor * motorMax;
        rear->brakeTorque = brake * brakeMax;
    }
    for (WheelCollider* front : {fwheelL.get(), fwheelR.get()})
        if (front) front->steerAngle = steer * steerMax;
}
