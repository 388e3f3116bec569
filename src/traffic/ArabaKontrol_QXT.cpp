/*
 * Input flows one way through a frame: the two axes are read once and written to the front
 * colliders as torque and steer angle, then the visible models are turned from the rpm the
 * colliders report. No state is carried between frames, so each command lasts until the next frame
 * overwrites it. Any of the eight wheel references may be empty, and that wheel is then skipped.
 */
#include "traffic/ArabaKontrol_QXT.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"

KORAVEN_COMPONENT(ArabaKontrol_QXT);

void ArabaKontrol_QXT::Describe(TypeInfo& t) {
    t.Field("TekerNesne_OSol", &ArabaKontrol_QXT::TekerNesne_OSol);
    t.Field("TekerNesne_OSag", &ArabaKontrol_QXT::TekerNesne_OSag);
    t.Field("TekerNesne_ASag", &ArabaKontrol_QXT::TekerNesne_ASag);
    t.Field("TekerNesne_ASol", &ArabaKontrol_QXT::TekerNesne_ASol);
    t.Field("MotorGucu", &ArabaKontrol_QXT::MotorGucu);
    t.Field("YonlendirmeGucu", &ArabaKontrol_QXT::YonlendirmeGucu);
    t.Field("TekerCollider_OSag", &ArabaKontrol_QXT::TekerCollider_OSag);
    t.Field("TekerCollider_OSol", &ArabaKontrol_QXT::TekerCollider_OSol);
    t.Field("TekerCollider_ASag", &ArabaKontrol_QXT::TekerCollider_ASag);
    t.Field("TekerCollider_ASol", &ArabaKontrol_QXT::TekerCollider_ASol);
}

void ArabaKontrol_QXT::OnFrame() {
    const float dt = Time::deltaTime();
    const float vertical = Input::GetAxis("Vertical");
    const float horizontal = Input::GetAxis("Horizontal");
    // Forward input gives negative torque: the car's nose points along its wheels' -Z.
    for (WheelCollider* front : {TekerCollider_OSol.get(), TekerCollider_OSag.get()}) {
        if (!front) continue;
        // With MotorGucu at 50, half forward input gives -(0.5 * 50) = -25.
        front->motorTorque = -(vertical * MotorGucu);
        front->steerAngle = horizontal * YonlendirmeGucu;
    }
    // Each model spins about its own x axis, rpm / 60 turns a second.
    const std::pair<Transform*, WheelCollider*> models[] = {
        {TekerNesne_OSol.get(), TekerCollider_OSol.get()},
        {TekerNesne_OSag.get(), TekerCollider_OSag.get()},
        {TekerNesne_ASag.get(), TekerCollider_ASag.get()},
        {TekerNesne_ASol.get(), TekerCollider_ASol.get()},
    };
    // One turn a minute is 360 / 60 = 6 degrees a second, so 100 rpm over a 0.02 s frame turns the
    // model by 12 degrees.
    for (const auto& [model, wheel] : models)
        if (model && wheel) model->Rotate(math::kRight, wheel->rpm() * 6.0f * dt, Space::Self);
    const float brake = Input::GetKey(KeyCode::Space) ? kHandBrake : 0.0f;
    // Written on every frame, zero included, so that letting go of Space frees the wheels.
    for (WheelCollider* rear : {TekerCollider_ASag.get(), TekerCollider_ASol.get()})
        if (rear) rear->brakeTorque = brake;
}
