#pragma once
// A front-wheel-drive physics-wheel car with a gearbox: the engine speed follows the front
// wheels through the current gear, the gear shifts up and down at two engine speeds, the
// motor torque is divided by the gear's ratio and cut above the top speed, the engine
// sound's pitch follows the engine speed, the skid sound plays while the rear right wheel
// slides and "Jump" brakes the front wheels.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AudioSource;
class Rigidbody;
class WheelCollider;

class ArabaKontrol2_QXT final : public Component {
public:
    static constexpr float kSkidSlip = 10.0f;   ///< m/s of sideways slip that sounds the skid
    static constexpr float kIdleBrake = 1.0f;   ///< N·m on the rear wheels without input
    static constexpr float kJumpBrake = 30.0f;  ///< N·m on the front wheels while "Jump" is down
    static constexpr float kMaxPitch = 2.5f;

    Ref<WheelCollider> Wheel_FL, Wheel_FR, Wheel_RL, Wheel_RR;
    std::vector<float> GearRatio;  ///< one ratio per gear, first gear first
    int CurrentGear = 0;           ///< index into GearRatio
    float EngineTorque = 600.0f;
    float MaxEngineRPM = 3000.0f;  ///< up-shift threshold
    float MinEngineRPM = 1000.0f;  ///< down-shift threshold and idle base
    float SteerAngle = 10.0f;      ///< degrees at full input
    float Speed = 0.0f;            ///< km/h
    float maxSpeed = 150.0f;       ///< km/h, no motor torque above it
    Ref<AudioSource> skidAudio;    ///< enabled while the rear right wheel slides
    float EngineRPM = 0.0f;
    float motorInput = 0.0f;  ///< last "Vertical"

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;

private:
    void ShiftGears();

    Ref<Rigidbody> body_;
    Ref<AudioSource> engineSound_;
    bool warned_ = false;
};
