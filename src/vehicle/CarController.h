#pragma once
// The player car's command shaping. Once per rendered frame it reads the keyboard, the
// tilt sensor and the fields the on-screen controls write, ramps throttle and brake,
// limits the steering rate (faster towards the direction of travel), applies traction
// control and the throttle ramp after a shift, swaps the pedals while reversing, lights
// the brake lamps and shows the speed. It hands the results to the drivetrain and to
// every wheel.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

class Drivetrain;
class GameObject;
class Rigidbody;
class Text;
class Transform;
class Wheel;

class CarController final : public Component {
public:
    std::vector<Ref<Wheel>> wheels;    ///< every wheel; the first is a steered one
    Ref<Transform> centerOfMass;       ///< its local position becomes the body's centre of mass
    float inertiaFactor = 1.5f;        ///< multiplies the body's inertia tensor at start
    float brake = 0.0f;                ///< 0..1
    float throttle = 0.0f;             ///< 0..1, before the ramp after a shift
    float ThrottleDegeri = 0.0f;       ///< 0..1, pedal position
    float throttleInput = 0.0f;        ///< -1..1, signed throttle for the drivetrain
    float ThrottleInputDegeri = 0.0f;  ///< 1, or -1 while the on-screen brake pedal is held
    float steering = 0.0f;             ///< -1 full left .. +1 full right
    float lastShiftTime = -1.0f;       ///< s of game clock
    float handbrake = 0.0f;            ///< 0..1
    bool HandBrakeKey = false;
    bool Gaz = false;                                 ///< gas pedal held
    bool Fren = false;                                ///< brake pedal held
    float steerInput = 0.0f;                          ///< steering target: -1, 0 or +1
    std::vector<Ref<GameObject>> FrenLambasiNesnesi;  ///< brake-lamp bodies
    Color FrenLambasiKapaliRenk;                      ///< 0..1, lamps while not braking
    Color FrenLambasiAcikRenk;                        ///< 0..1, lamps while braking
    Ref<GameObject> FrenLambalariLights;              ///< holder of the brake lights
    bool VitesArti = false;                           ///< shift-up request, polled every frame
    bool VitesEksi = false;                           ///< shift-down request, polled every frame
    Ref<Text> HızTextNesnesi;                         ///< shows the displayed speed
    bool ESP = false;         ///< traction control cut the throttle this frame
    bool SensorAcik = false;  ///< tilt steering on
    Ref<Drivetrain> drivetrain;
    float shiftSpeed = 0.8f;     ///< s, throttle ramp after a shift
    bool GeriGidebilir = false;  ///< reversing: the brake pedal drives, the gas pedal brakes
    float throttleTime = 1.0f;   ///< s, brake build-up at low slip
    float throttleTimeTraction = 10.0f;        ///< s, brake build-up at high slip
    float throttleReleaseTime = 0.5f;          ///< s, release at low slip
    float throttleReleaseTimeTraction = 0.1f;  ///< s, release at high slip
    bool tractionControl = true;
    float steerTime = 1.2f;              ///< s, towards a lock at standstill
    float veloSteerTime = 0.1f;          ///< s per m/s of speed
    float steerReleaseTime = 0.6f;       ///< s, back towards centre at standstill
    float veloSteerReleaseTime = 0.0f;   ///< s per m/s of speed
    float steerCorrectionFactor = 4.0f;  ///< speed-up towards the optimal steering

    /// Tyre slip for the sounds: -0.9 plus the wheels' mean slip speed (m/s).
    float slipVelo() const;

    void OnStart() override;
    void OnFrame() override;

    static void Describe(TypeInfo& t);

private:
    void UpdateSteering(float speed, float optimalSteering, float dt);
    void SetBrakeLamps(bool on);

    Ref<Rigidbody> body_;
};
