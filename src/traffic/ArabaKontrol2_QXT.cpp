/*
 * Drives a car from player input, one ordered pass per frame. Wheel speed gives the engine speed,
 * which picks the gear, which in turn sets the motor torque, so those steps must keep their order.
 * Body, sounds and wheels are each checked before use, so a car lacking some of them still runs
 * the rest.
 */
#include "traffic/ArabaKontrol2_QXT.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

KORAVEN_COMPONENT(ArabaKontrol2_QXT);

void ArabaKontrol2_QXT::Describe(TypeInfo& t) {
    t.Field("Wheel_FL", &ArabaKontrol2_QXT::Wheel_FL);
    t.Field("Wheel_FR", &ArabaKontrol2_QXT::Wheel_FR);
    t.Field("Wheel_RL", &ArabaKontrol2_QXT::Wheel_RL);
    t.Field("Wheel_RR", &ArabaKontrol2_QXT::Wheel_RR);
    t.Field("GearRatio", &ArabaKontrol2_QXT::GearRatio);
    t.Field("CurrentGear", &ArabaKontrol2_QXT::CurrentGear);
    t.Field("EngineTorque", &ArabaKontrol2_QXT::EngineTorque);
    t.Field("MaxEngineRPM", &ArabaKontrol2_QXT::MaxEngineRPM);
    t.Field("MinEngineRPM", &ArabaKontrol2_QXT::MinEngineRPM);
    t.Field("SteerAngle", &ArabaKontrol2_QXT::SteerAngle);
    t.Field("Speed", &ArabaKontrol2_QXT::Speed);
    t.Field("maxSpeed", &ArabaKontrol2_QXT::maxSpeed);
    t.Field("skidAudio", &ArabaKontrol2_QXT::skidAudio);
    t.Field("EngineRPM", &ArabaKontrol2_QXT::EngineRPM);
    t.Field("motorInput", &ArabaKontrol2_QXT::motorInput);
}

void ArabaKontrol2_QXT::OnStart() {
    // Either may be absent; OnFrame then skips the speed and drag, or the pitch.
    body_ = GetComponent<Rigidbody>();
    engineSound_ = GetComponent<AudioSource>();
}

// Tries gears by multiplying the front left wheel's rpm, sign included, by each ratio. The first
// pass goes from first gear up and takes the first product below MaxEngineRPM; the second goes
// from last gear down and takes the first above MinEngineRPM. If none fits, the gear stays as it
// was. EngineRPM is not recalculated here, so the new gear shows in it on the next frame.
void ArabaKontrol2_QXT::ShiftGears() {
    const float frontLeftRpm = Wheel_FL ? Wheel_FL->rpm() : 0.0f;
    const int gears = static_cast<int>(GearRatio.size());
    if (EngineRPM >= MaxEngineRPM) {
        for (int i = 0; i < gears; ++i) {
            if (frontLeftRpm * GearRatio[static_cast<size_t>(i)] < MaxEngineRPM) {
                CurrentGear = i;
                break;
            }
        }
    }
    if (EngineRPM <= MinEngineRPM) {
        for (int j = gears - 1; j >= 0; --j) {
            if (frontLeftRpm * GearRatio[static_cast<size_t>(j)] > MinEngineRPM) {
                CurrentGear = j;
                break;
            }
        }
    }
}

void ArabaKontrol2_QXT::OnFrame() {
    WheelCollider* fl = Wheel_FL.get();
    WheelCollider* fr = Wheel_FR.get();
    // 1. Speed, and a drag that grows with it.
    if (Rigidbody* rb = body_.get()) {
        // At 20 m/s Speed is 72 km/h and the drag 0.2.
        const float speed = math::Length(rb->velocity());
        Speed = speed * 3.6f;
        rb->drag = speed / 100.0f;
    }
    // 2-3. Engine speed from the front wheels through the gear, then the gear choice.
    const float wheelRpm = (fl ? fl->rpm() : 0.0f) + (fr ? fr->rpm() : 0.0f);
    // Divides by the gear's number, not its ratio, so CurrentGear must not be -1. Forward rolling
    // counts as negative rpm: both wheels at -600 give 1000 + 600 - 10 = 1590 in first gear and
    // 1290 in second. At rest the result is 990, just under the down-shift threshold.
    EngineRPM = MinEngineRPM + (-0.5f * wheelRpm) / static_cast<float>(CurrentGear + 1) - 10.0f;
    ShiftGears();
    // 4-5. Input and the engine's pitch.
    motorInput = Input::GetAxis("Vertical");
    if (AudioSource* sound = engineSound_.get()) {
        // 1590 of 3000 rpm gives 0.53, so a pitch of 0.55. The absolute value below keeps the
        // pitch positive when the engine speed drops under zero.
        const float ratio = MaxEngineRPM != 0.0f ? EngineRPM / MaxEngineRPM : 0.0f;
        sound->pitch = std::min(std::fabs(ratio) + 0.02f, kMaxPitch);
    }
    // 6-7. Steering, and the motor through the gear (forward input is negative torque).
    const bool gearOk = CurrentGear >= 0 && CurrentGear < static_cast<int>(GearRatio.size()) &&
                        GearRatio[static_cast<size_t>(CurrentGear)] != 0.0f;
    // Without a usable ratio the car gets no motor torque, and this is logged once instead of
    // every frame.
    if (!gearOk && !warned_) {
        warned_ = true;
        Log::Line(gameObject().name + ": vites oranı yok");
    }
    // Full input with a torque of 600 and a ratio of 4 gives -150 on each front wheel. Above
    // maxSpeed the torque is cut in both directions.
    const float torque =
        (Speed > maxSpeed || !gearOk)
            ? 0.0f
            : -(motorInput * EngineTorque / GearRatio[static_cast<size_t>(CurrentGear)]);
    const float steer = SteerAngle * Input::GetAxis("Horizontal");
    for (WheelCollider* front : {fl, fr}) {
        if (!front) continue;
        front->steerAngle = steer;
        front->motorTorque = torque;
    }
    // 8. The rear wheels hold the car when there is no input.
    const float rearBrake = motorInput == 0.0f ? kIdleBrake : 0.0f;
    // Any input other than exactly zero releases the rear wheels.
    for (WheelCollider* rear : {Wheel_RL.get(), Wheel_RR.get()})
        if (rear) rear->brakeTorque = rearBrake;
    // 9. Skid sound while the rear right wheel slides.
    if (AudioSource* skid = skidAudio.get()) {
        WheelCollider::WheelHit hit;
        // The slip is read only after GetGroundHit succeeds, so a wheel in the air is silent.
        const bool sliding =
            Wheel_RR && Wheel_RR->GetGroundHit(hit) && std::fabs(hit.sidewaysSlip) > kSkidSlip;
        skid->SetEnabled(sliding);
    }
    // 10. "Jump" brakes the front wheels while held.
    const bool down = Input::GetButtonDown("Jump");
    const bool up = Input::GetButtonUp("Jump");
    for (WheelCollider* front : {fl, fr}) {
        if (!front) continue;
        // Set on the press and cleared on the release, so the brake holds in between without being
        // rewritten. If both fall in one frame, the release wins.
        if (down) front->brakeTorque = kJumpBrake;
        if (up) front->brakeTorque = 0.0f;
    }
}
