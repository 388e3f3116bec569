/*
 * Each frame runs as a fixed sequence: check the set-up, turn the body, work out steering,
 * throttle, brake and handbrake, pass them to the drivetrain and wheels, then update the route.
 * The command fields persist between frames because every ramp moves the previous value by a step
 * proportional to dt. The distance to the waypoint is measured once near the start, and the later
 * decisions on driving, advancing and lifting all use that one value. OnStart must have run first,
 * since it fills the waypoint list and finds the body and drivetrain.
 */
#include "traffic/ArabaYolTakipQXT.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/AktarmaOrganlari.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(ArabaYolTakipQXT);

namespace {
// Each cause is a separate bit, so warned_ can remember several at once.
enum Cause : unsigned { kNoWaypoints = 1, kNoWheels = 2, kNoDrivetrain = 4, kNoParent = 8 };

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// The divisor is the full list size, so an empty slot counts as a wheel without slip: four wheels
// at 2 m/s give 2.1, and with one of them missing 1.6. An empty list skips the loop, and with it
// the division by zero, and returns 0.1.
float ArabaYolTakipQXT::slipVelo() const {
    float sum = 0.0f;
    const float n = static_cast<float>(wheels.size());
    for (const Ref<Wheel>& w : wheels)
        if (const Wheel* wheel = w.get()) sum += wheel->slipVelo / n;
    return 0.1f + sum;
}

void ArabaYolTakipQXT::Warn(int cause, const char* line) {
    // The bit is tested before logging because OnFrame reports the same cause on each frame it
    // persists.
    if (warned_ & static_cast<unsigned>(cause)) return;
    warned_ |= static_cast<unsigned>(cause);
    Log::Line(gameObject().name + ": " + line);
}

void ArabaYolTakipQXT::OnStart() {
    // Entries already in the list are dropped, so the circuit holds just the current children in
    // their order.
    waypoint.clear();
    if (Transform* parent = DonusNoktalari.get()) {
        for (const auto& child : parent->gameObject().children())
            waypoint.emplace_back(&child->transform());
    } else {
        Warn(kNoParent, "dönüş noktaları yok");
    }
    body_ = GetComponent<Rigidbody>();
    if (Rigidbody* rb = body_.get()) {
        if (Transform* com = centerOfMass.get()) rb->SetCenterOfMass(com->localPosition());
        // The tensor is scaled from its present value, so running this twice on one body would
        // compound: 1.5 and then 2.25 times.
        rb->SetInertiaTensor(rb->inertiaTensor() * inertiaFactor);
    }
    drivetrain = GetComponent<AktarmaOrganlari>();
}

// Moves steering towards target at a limited rate, with mirrored branches for left and right. The
// sign of steering picks the rate: moving back to centre uses the release times, moving away from
// it the steer times. With the defaults at 10 m/s, moving away takes 1.2 + 0.1 * 10 = 2.2 s for
// full travel and returning 0.6 s.
void ArabaYolTakipQXT::UpdateSteering(float target, float optimal, float speed, float dt) {
    if (target < steering) {
        float rate = steering > 0.0f ? 1.0f / (steerReleaseTime + veloSteerReleaseTime * speed)
                                     : 1.0f / (steerTime + veloSteerTime * speed);
        // The further steering lies beyond optimal, the faster it returns: at 0.5 with optimal
        // 0.25 the rate is multiplied by 1 + 0.25 * 4 = 2.
        if (steering > optimal) rate *= 1.0f + (steering - optimal) * steerCorrectionFactor;
        steering -= rate * dt;
        // A step that overshoots lands exactly on target, so steering does not oscillate around
        // it.
        if (target > steering) steering = target;
    } else if (target > steering) {
        float rate = steering < 0.0f ? 1.0f / (steerReleaseTime + veloSteerReleaseTime * speed)
                                     : 1.0f / (steerTime + veloSteerTime * speed);
        if (steering < optimal) rate *= 1.0f + (optimal - steering) * steerCorrectionFactor;
        steering += rate * dt;
        if (target < steering) steering = target;
    }
}

void ArabaYolTakipQXT::OnFrame() {
    AktarmaOrganlari* engine = drivetrain.get();
    Rigidbody* rb = body_.get();
    // A waypoint destroyed since set-up drops out of the circuit.
    std::erase_if(waypoint, [](const Ref<Transform>& w) { return !w; });
    if (waypoint.empty()) return Warn(kNoWaypoints, "dönüş noktası yok");
    // The first wheel is required because its steering lock is read below; later wheels may be
    // empty.
    if (wheels.empty() || !wheels[0]) return Warn(kNoWheels, "teker yok");
    if (!engine || !rb) return Warn(kNoDrivetrain, "aktarma organları yok");
    // Removing destroyed waypoints can shorten the list below sayac, so the index is checked
    // before it is used.
    if (sayac < 0 || sayac >= static_cast<int>(waypoint.size())) sayac = 0;

    const float dt = Time::deltaTime();
    Transform& car = transform();
    const Vec3 position = car.position();
    const Vec3 target = waypoint[static_cast<std::size_t>(sayac)]->position();

    // 1-3. Distance and bearing; the body itself is turned towards the waypoint, rolling
    // back upright on the way. A waypoint right on the car gives no direction to face.
    mesafe = math::Distance(position, target);
    const Vec3 toward = target - position;
    const bool hasDirection = math::Length(toward) > 1e-4f;
    if (GameObject* finder = YonBul.get(); finder && hasDirection)
        finder->transform().SetRotation(math::LookRotation(toward));
    // A fraction of the remaining turn is taken each frame: 7 * 0.02 = 0.14 of it in a 0.02 s
    // frame.
    if (hasDirection)
        car.SetRotation(math::Slerp(car.rotation(), math::LookRotation(toward), 7.0f * dt));

    // 4. The steering that would point the front wheels along the travel.
    const Vec3 velocity = rb->velocity();
    const float speed = math::Length(velocity);
    float optimal = 0.0f;
    const float lock = wheels[0]->maxSteeringAngle;
    // Below 1 m/s the direction of travel is too uncertain to steer by, and dividing by the speed
    // could fail at rest. A zero lock would divide by zero further down.
    if (speed >= 1.0f && lock != 0.0f && Finite(velocity)) {
        // The cross product's y component is the sine of the angle between travel and nose. The
        // clamp stops rounding from pushing it past 1, where asin returns NaN.
        const float sinDrift =
            math::Clamp(math::Cross(velocity / speed, car.forward()).y, -1.0f, 1.0f);
        // Dividing by the lock in radians turns the angle into steering units, and the minus sign
        // makes right positive. Sliding 10 degrees to the right with a 30 degree lock gives about
        // +0.33.
        optimal = std::asin(sinDrift) / (lock * (-math::kPi / 180.0f));
    }

    // 5-6. Steer right, left or straight by the finder's yaw against the car's, as stored
    // angles (no wrap-around); within one degree counts as straight on.
    float steerTarget = 0.0f;
    if (const GameObject* finder = YonBul.get()) {
        const float d = finder->transform().eulerAngles().y - car.eulerAngles().y;
        steerTarget = d > 1.0f ? 1.0f : (d < 0.0f ? -1.0f : 0.0f);
    }
    // The target jumps between full lock and centre; the rate limits in UpdateSteering make the
    // movement gradual.
    UpdateSteering(steerTarget, optimal, speed, dt);

    // 7-8. Drive on until close to the waypoint, then coast. In automatic reverse the
    // arrow keys of a keyboard swap roles.
    bool accelerate = mesafe > 5.0f;
    bool braking = false;
    if (engine->automatic && engine->gear == 0) {
        accelerate = Input::GetKey(KeyCode::DownArrow);
        braking = Input::GetKey(KeyCode::UpArrow);
    }

    // 9. Throttle, at half the rise rate while the driven wheels grip.
    const float slip = engine->slipRatio;
    // Left Shift overrides both the distance rule and the slip checks, raising the throttle from 0
    // to 1 in throttleTime.
    if (Input::GetKey(KeyCode::LeftShift)) {
        throttle += dt / throttleTime;
        throttleInput += dt / throttleTime;
    } else if (accelerate) {
        // With the defaults, a gripping car reaches full throttle in 0.4 / 0.5 = 0.8 s. Once slip
        // reaches 0.1, traction control closes the throttle at the 0.5 s release rate; without it
        // the throttle keeps rising, but over 5 s.
        if (slip < 0.1f) {
            throttle += 0.5f * dt / throttleTime;
        } else if (tractionControl) {
            throttle -= dt / throttleReleaseTime;
        } else {
            throttle += dt / throttleTimeTraction;
        }
        if (throttleInput < 0.0f) throttleInput = 0.0f;
        brake = 0.0f;
        throttleInput += dt / throttleTime;
    } else {
        // Coasting lowers only throttle; throttleInput keeps its last value.
        throttle -= dt / (slip < 0.2f ? throttleReleaseTime : throttleReleaseTimeTraction);
    }
    throttle = math::Clamp01(throttle);

    // 10. Brake.
    if (braking) {
        brake += dt / (slip < 0.2f ? throttleTime : throttleTimeTraction);
        // Set after the throttle step, so braking wins over anything added above, Left Shift
        // included.
        throttle = 0.0f;
        throttleInput -= dt / throttleTime;
    } else {
        brake -= dt / (slip < 0.2f ? throttleReleaseTime : throttleReleaseTimeTraction);
    }
    brake = math::Clamp01(brake);
    throttleInput = math::Clamp(throttleInput, -1.0f, 1.0f);

    // 11. Handbrake: full travel in one second.
    handbrake = math::Clamp01(handbrake + (Input::GetKey(KeyCode::Space) ? dt : -dt));

    // 12. After a shift the throttle comes back over shiftSpeed seconds.
    const float ramp =
        shiftSpeed > 0.0f ? math::Clamp01((Time::time() - lastShiftTime) / shiftSpeed) : 1.0f;
    // The ramp scales only the value sent to the engine, so throttle keeps its own level through a
    // shift. With shiftSpeed 0.8, a throttle of 0.8 is sent as 0.4 when 0.4 s have passed.
    engine->throttle = ramp * throttle;
    engine->throttleInput = throttleInput;

    // 13. Manual shifts from a keyboard.
    if (Input::GetKeyDown(KeyCode::A)) {
        lastShiftTime = Time::time();
        // The size is cast to int before subtracting, so an empty list gives -1 and no shift
        // instead of wrapping to a huge unsigned number. With five ratios the gear stops at 4.
        if (engine->gear < static_cast<int>(engine->gearRatios.size()) - 1) ++engine->gear;
    }
    if (Input::GetKeyDown(KeyCode::Z)) {
        lastShiftTime = Time::time();
        if (engine->gear > 0) --engine->gear;
    }

    // 14. Wheel commands.
    for (const Ref<Wheel>& w : wheels)
        if (Wheel* wheel = w.get()) {
            wheel->brake = brake;
            wheel->handbrake = handbrake;
            wheel->steering = steering;
        }

    // 15. Next waypoint; the circuit loops. Passing the first waypoint again ends a lap.
    if (mesafe <= 9.0f) {
        // The first arrival at waypoint 0 only sets the flag, as no circuit has been driven yet.
        // Arrivals one, two and three leave laps_ at 0, 1 and 2.
        if (sayac == 0) {
            if (passedFirst_) ++laps_;
            passedFirst_ = true;
        }
        ++sayac;
        ++passes_;
    }
    // Wrapping here keeps the index valid for the lift below, which reads the list again.
    if (sayac >= static_cast<int>(waypoint.size())) sayac = 0;

    // 16. Stuck far from the waypoint for ten seconds: lifted 5 m above it, rotation and
    // velocity kept.
    if (mesafe > 10.0f) {
        Sure += dt;
        // Sure is not cleared by the lift. The car is then about 5 m from the waypoint, so the
        // next frame takes the other branch and zeroes it.
        if (Sure >= 10.0f) {
            const Vec3 lift = waypoint[static_cast<std::size_t>(sayac)]->position() + Vec3(0, 5, 0);
            car.SetPosition(lift);
            Log::Line(gameObject().name + ": yola geri konuldu");
        }
    } else {
        Sure = 0.0f;
    }
}

// waypoint and drivetrain are listed although OnStart overwrites both.
void ArabaYolTakipQXT::Describe(TypeInfo& t) {
    t.Field("YonBul", &ArabaYolTakipQXT::YonBul);
    t.Field("DonusNoktalari", &ArabaYolTakipQXT::DonusNoktalari);
    t.Field("waypoint", &ArabaYolTakipQXT::waypoint);
    t.Field("mesafe", &ArabaYolTakipQXT::mesafe);
    t.Field("sayac", &ArabaYolTakipQXT::sayac);
    t.Field("Sure", &ArabaYolTakipQXT::Sure);
    t.Field("wheels", &ArabaYolTakipQXT::wheels);
    t.Field("centerOfMass", &ArabaYolTakipQXT::centerOfMass);
    t.Field("inertiaFactor", &ArabaYolTakipQXT::inertiaFactor);
    t.Field("brake", &ArabaYolTakipQXT::brake);
    t.Field("throttle", &ArabaYolTakipQXT::throttle);
    t.Field("throttleInput", &ArabaYolTakipQXT::throttleInput);
    t.Field("steering", &ArabaYolTakipQXT::steering);
    t.Field("lastShiftTime", &ArabaYolTakipQXT::lastShiftTime);
    t.Field("handbrake", &ArabaYolTakipQXT::handbrake);
    t.Field("drivetrain", &ArabaYolTakipQXT::drivetrain);
    t.Field("shiftSpeed", &ArabaYolTakipQXT::shiftSpeed);
    t.Field("throttleTime", &ArabaYolTakipQXT::throttleTime);
    t.Field("throttleTimeTraction", &ArabaYolTakipQXT::throttleTimeTraction);
    t.Field("throttleReleaseTime", &ArabaYolTakipQXT::throttleReleaseTime);
    t.Field("throttleReleaseTimeTraction", &ArabaYolTakipQXT::throttleReleaseTimeTraction);
    t.Field("tractionControl", &ArabaYolTakipQXT::tractionControl);
    t.Field("steerTime", &ArabaYolTakipQXT::steerTime);
    t.Field("veloSteerTime", &ArabaYolTakipQXT::veloSteerTime);
    t.Field("steerReleaseTime", &ArabaYolTakipQXT::steerReleaseTime);
    t.Field("veloSteerReleaseTime", &ArabaYolTakipQXT::veloSteerReleaseTime);
    t.Field("steerCorrectionFactor", &ArabaYolTakipQXT::steerCorrectionFactor);
}
