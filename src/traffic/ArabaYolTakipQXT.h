#pragma once
// The computer-driven car's driver. Once per rendered frame it turns the car towards its
// current waypoint, shapes steering, throttle, brake and handbrake with the same ramps a
// human driver's controller uses, hands them to the wheels and to the `AktarmaOrganlari`
// drivetrain, moves on to the next waypoint when close, and lifts a car that has been
// stuck far from its waypoint for ten seconds back onto its route.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AktarmaOrganlari;
class GameObject;
class Rigidbody;
class Transform;
class Wheel;

class ArabaYolTakipQXT final : public Component {
public:
    Ref<GameObject> YonBul;                ///< direction finder carried by the car
    Ref<Transform> DonusNoktalari;         ///< parent of the waypoints, in child order
    std::vector<Ref<Transform>> waypoint;  ///< filled at set-up from DonusNoktalari
    float mesafe = 0.0f;                   ///< m, to the current waypoint at the start of the frame
    int sayac = 0;                         ///< index of the current waypoint
    float Sure = 0.0f;                     ///< s, spent without break farther than 10 m from it
    std::vector<Ref<Wheel>> wheels;        ///< the first one's maxSteeringAngle is used
    Ref<Transform> centerOfMass;  ///< optional; its local position becomes the centre of mass
    float inertiaFactor = 1.5f;
    float brake = 0.0f;                        ///< 0..1
    float throttle = 0.0f;                     ///< 0..1
    float throttleInput = 0.0f;                ///< -1..1
    float steering = 0.0f;                     ///< -1 left .. +1 right
    float lastShiftTime = -1.0f;               ///< s of game clock
    float handbrake = 0.0f;                    ///< 0..1
    Ref<AktarmaOrganlari> drivetrain;          ///< found at set-up on the same object
    float shiftSpeed = 0.8f;                   ///< s, throttle comes back over this after a shift
    float throttleTime = 0.4f;                 ///< s, throttle rise time
    float throttleTimeTraction = 5.0f;         ///< s, rise time while the driven wheels slip
    float throttleReleaseTime = 0.5f;          ///< s
    float throttleReleaseTimeTraction = 0.1f;  ///< s, release time while the wheels slip
    bool tractionControl = true;
    float steerTime = 1.2f;              ///< s, away from centre at standstill
    float veloSteerTime = 0.1f;          ///< s per m/s of speed
    float steerReleaseTime = 0.6f;       ///< s, back towards centre at standstill
    float veloSteerReleaseTime = 0.0f;   ///< s per m/s of speed
    float steerCorrectionFactor = 4.0f;  ///< speed-up of steering towards the optimal steering

    /// Overall tyre slip for the skid sound: 0.1 plus the wheels' mean slip speed (m/s).
    float slipVelo() const;

    /// Waypoints passed since the start (every advance of `sayac`), and laps completed:
    /// one each time the car passes its first waypoint again.
    int passes() const { return passes_; }
    int laps() const { return laps_; }

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;

private:
    void UpdateSteering(float target, float optimal, float speed, float dt);
    /// Logs once per cause when the circuit cannot be driven.
    void Warn(int cause, const char* line);

    Ref<Rigidbody> body_;
    int passes_ = 0;
    int laps_ = 0;
    bool passedFirst_ = false;
    unsigned warned_ = 0;
};
