#include "vehicle/CarController.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/VehicleMath.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(CarController);

namespace {
constexpr const char* kBrakeLampMaterial = "FrenLambasiMaterial (Instance)";
}

float CarController::slipVelo() const {
    float sum = 0.0f;
    int n = 0;
    for (const Ref<Wheel>& w : wheels)
        if (const Wheel* wheel = w.get()) {
            sum += wheel->slipVelo;
            ++n;
        }
    return n == 0 ? -0.9f : -0.9f + sum / static_cast<float>(n);
}

void CarController::OnStart() {
    body_ = GetComponent<Rigidbody>();
    if (Rigidbody* rb = body_.get()) {
        if (Transform* com = centerOfMass.get()) rb->SetCenterOfMass(com->localPosition());
        rb->SetInertiaTensor(rb->inertiaTensor() * inertiaFactor);
    }
    drivetrain = GetComponent<Drivetrain>();
    // The game runs in landscape only; the window and the phone build keep it that way.
    if (GameObject* lights = FrenLambalariLights.get()) lights->SetActive(false);
}

void CarController::UpdateSteering(float speed, float optimalSteering, float dt) {
    if (SensorAcik) {
        // Tilt steering: a small dead zone, then the square of the tilt, reaching full
        // lock at about 0.75 g.
        const float ax = Input::acceleration().x;
        if (ax > -0.1f && ax < 0.1f) {
            steering = 0.0f;
        } else {
            const float target = ax < 0.0f ? math::Clamp(-1.8f * ax * ax, -1.0f, 0.0f)
                                           : math::Clamp(1.8f * ax * ax, 0.0f, 1.0f);
            steering = math::Lerp(steering, target, 10.0f * dt);
        }
        return;
    }
    // Keyboard and buttons: a limited rate that grows with speed, quicker back to centre,
    // and quicker still while the wheels point away from the direction of travel.
    if (steerInput < steering) {
        float rate = steering > 0.0f ? 1.0f / (steerReleaseTime + speed * veloSteerReleaseTime)
                                     : 1.0f / (steerTime + speed * veloSteerTime);
        if (steering > optimalSteering)
            rate *= 1.0f + (steering - optimalSteering) * steerCorrectionFactor;
        steering -= 2.0f * rate * dt;
        if (!(steering > steerInput)) steering = steerInput;
    } else if (steerInput > steering) {
        float rate = steering < 0.0f ? 1.0f / (steerReleaseTime + speed * veloSteerReleaseTime)
                                     : 1.0f / (steerTime + speed * veloSteerTime);
        if (steering < optimalSteering)
            rate *= 1.0f + (optimalSteering - steering) * steerCorrectionFactor;
        steering += 2.0f * rate * dt;
        if (!(steering < steerInput)) steering = steerInput;
    }
}

void CarController::SetBrakeLamps(bool on) {
    const Color colour = on ? FrenLambasiAcikRenk : FrenLambasiKapaliRenk;
    for (const Ref<GameObject>& lamp : FrenLambasiNesnesi) {
        GameObject* go = lamp.get();
        if (!go) continue;
        MeshRenderer* renderer = go->GetComponent<MeshRenderer>();
        if (!renderer) continue;
        for (Material& m : renderer->materials())
            if (m.name == kBrakeLampMaterial) m.color = colour;
    }
    if (GameObject* lights = FrenLambalariLights.get()) lights->SetActive(on);
}

void CarController::OnFrame() {
    Rigidbody* rb = body_.get();
    Drivetrain* dt = drivetrain.get();
    if (!rb || !dt) return;
    const float frameTime = Time::deltaTime();

    // 1. Speed, and the steering that would point the front wheels along the travel.
    const Vec3 velocity = rb->velocity();
    const float speed = math::Length(velocity);
    float optimalSteering = 0.0f;
    const Wheel* steered = wheels.empty() ? nullptr : wheels[0].get();
    if (speed >= 1.0f && steered && steered->maxSteeringAngle != 0.0f) {
        const float sinDrift =
            math::Clamp(math::Cross(velocity / speed, transform().forward()).y, -1.0f, 1.0f);
        optimalSteering = std::asin(sinDrift) / (-steered->maxSteeringAngle * math::kPi / 180.0f);
    }

    // 2-3. Steering.
    if (Input::GetKeyDown(KeyCode::LeftArrow)) steerInput = -1.0f;
    if (Input::GetKeyDown(KeyCode::RightArrow)) steerInput = 1.0f;
    // Letting go of one arrow centres the steering, unless the other arrow is held: rolling
    // from one arrow straight onto the other within a frame must not lose the new one.
    if (Input::GetKeyUp(KeyCode::LeftArrow) || Input::GetKeyUp(KeyCode::RightArrow)) {
        const bool left = Input::GetKey(KeyCode::LeftArrow);
        const bool right = Input::GetKey(KeyCode::RightArrow);
        steerInput = left == right ? 0.0f : (right ? 1.0f : -1.0f);
    }
    UpdateSteering(speed, optimalSteering, frameTime);

    // 4. Pedal keys.
    if (Input::GetKeyDown(KeyCode::UpArrow)) {
        Gaz = true;
        ThrottleDegeri = 1.0f;
        ThrottleInputDegeri = 1.0f;
    }
    if (Input::GetKeyDown(KeyCode::DownArrow)) {
        Fren = true;
        ThrottleDegeri = 1.0f;
        ThrottleInputDegeri = 1.0f;
    }
    // Letting go of one pedal key keeps the pedal position while the other is still held,
    // so rolling from brake to gas (or tapping the brake while on the gas) never leaves a
    // held pedal with no travel.
    if (Input::GetKeyUp(KeyCode::UpArrow)) {
        Gaz = false;
        if (!Input::GetKey(KeyCode::DownArrow)) ThrottleDegeri = 0.0f;
        ThrottleInputDegeri = 1.0f;
    }
    if (Input::GetKeyUp(KeyCode::DownArrow)) {
        Fren = false;
        if (!Input::GetKey(KeyCode::UpArrow)) ThrottleDegeri = 0.0f;
        ThrottleInputDegeri = 1.0f;
    }

    // 5. In automatic reverse, below a walking pace the pedals swap: the brake drives
    // backwards and the gas brakes (and ends the reversing).
    bool accelerate = Gaz;
    bool braking = Fren;
    if (dt->automatic && dt->gear == 0) {
        if (vehicle::DisplayedSpeed(speed) < 20) GeriGidebilir = true;
        if (GeriGidebilir) {
            accelerate = Fren;
            braking = Gaz;
        }
        if (Gaz) {
            braking = true;
            GeriGidebilir = false;
        }
    }

    // 6. Throttle, with traction control cutting it while the driven wheels spin.
    ESP = false;
    const float slip = dt->slipRatio;
    if (accelerate) {
        if (slip < 0.1f || !tractionControl) {
            throttle = ThrottleDegeri;
            throttleInput = ThrottleDegeri * ThrottleInputDegeri;
        } else {
            throttle -= frameTime / (2.0f * throttleReleaseTime);
            ESP = true;
        }
        if (throttleInput < 0.0f) throttleInput = 1.0f;
        brake = 0.0f;
    } else {
        throttle -=
            slip < 0.2f ? frameTime / throttleReleaseTime : frameTime / throttleReleaseTimeTraction;
    }
    throttle = math::Clamp01(throttle);

    // 7. Brake and brake lamps.
    if (braking) {
        brake += slip < 0.2f ? frameTime / throttleTime : frameTime / throttleTimeTraction;
        throttle = 0.0f;
        throttleInput -= frameTime / throttleTime;
    } else {
        brake -=
            slip < 0.2f ? frameTime / throttleReleaseTime : frameTime / throttleReleaseTimeTraction;
    }
    SetBrakeLamps(braking);
    brake = math::Clamp01(brake);
    throttleInput = math::Clamp(throttleInput, -1.0f, 1.0f);

    // 8. Handbrake: full travel in one second.
    if (Input::GetKeyDown(KeyCode::Space)) HandBrakeKey = true;
    if (Input::GetKeyUp(KeyCode::Space)) HandBrakeKey = false;
    handbrake = math::Clamp01(handbrake + (HandBrakeKey ? frameTime : -frameTime));

    // 9. After a shift the throttle comes back over shiftSpeed seconds.
    const float ramp =
        shiftSpeed > 0.0f ? math::Clamp01((Time::time() - lastShiftTime) / shiftSpeed) : 1.0f;
    dt->throttle = throttle * ramp;
    dt->throttleInput = throttleInput;

    // 10. Shift requests, up first.
    if (Input::GetKeyDown(KeyCode::A) || VitesArti) {
        lastShiftTime = Time::time();
        dt->ShiftUp();
    }
    if (Input::GetKeyDown(KeyCode::Z) || VitesEksi) {
        lastShiftTime = Time::time();
        dt->ShiftDown();
    }

    // 11. Wheel commands.
    for (const Ref<Wheel>& w : wheels)
        if (Wheel* wheel = w.get()) {
            wheel->brake = brake;
            wheel->handbrake = handbrake;
            wheel->steering = steering;
        }

    // 12. Speed label.
    if (Text* label = HızTextNesnesi.get())
        label->text = std::to_string(vehicle::DisplayedSpeed(speed));
}

void CarController::Describe(TypeInfo& t) {
    t.Field("wheels", &CarController::wheels);
    t.Field("centerOfMass", &CarController::centerOfMass);
    t.Field("inertiaFactor", &CarController::inertiaFactor);
    t.Field("brake", &CarController::brake);
    t.Field("throttle", &CarController::throttle);
    t.Field("ThrottleDegeri", &CarController::ThrottleDegeri);
    t.Field("throttleInput", &CarController::throttleInput);
    t.Field("ThrottleInputDegeri", &CarController::ThrottleInputDegeri);
    t.Field("steering", &CarController::steering);
    t.Field("lastShiftTime", &CarController::lastShiftTime);
    t.Field("handbrake", &CarController::handbrake);
    t.Field("HandBrakeKey", &CarController::HandBrakeKey);
    t.Field("Gaz", &CarController::Gaz);
    t.Field("Fren", &CarController::Fren);
    t.Field("steerInput", &CarController::steerInput);
    t.Field("FrenLambasiNesnesi", &CarController::FrenLambasiNesnesi);
    t.Field("FrenLambasiKapaliRenk", &CarController::FrenLambasiKapaliRenk);
    t.Field("FrenLambasiAcikRenk", &CarController::FrenLambasiAcikRenk);
    t.Field("FrenLambalariLights", &CarController::FrenLambalariLights);
    t.Field("VitesArti", &CarController::VitesArti);
    t.Field("VitesEksi", &CarController::VitesEksi);
    t.Field("HızTextNesnesi", &CarController::HızTextNesnesi);
    t.Field("ESP", &CarController::ESP);
    t.Field("SensorAcik", &CarController::SensorAcik);
    t.Field("drivetrain", &CarController::drivetrain);
    t.Field("shiftSpeed", &CarController::shiftSpeed);
    t.Field("GeriGidebilir", &CarController::GeriGidebilir);
    t.Field("throttleTime", &CarController::throttleTime);
    t.Field("throttleTimeTraction", &CarController::throttleTimeTraction);
    t.Field("throttleReleaseTime", &CarController::throttleReleaseTime);
    t.Field("throttleReleaseTimeTraction", &CarController::throttleReleaseTimeTraction);
    t.Field("tractionControl", &CarController::tractionControl);
    t.Field("steerTime", &CarController::steerTime);
    t.Field("veloSteerTime", &CarController::veloSteerTime);
    t.Field("steerReleaseTime", &CarController::steerReleaseTime);
    t.Field("veloSteerReleaseTime", &CarController::veloSteerReleaseTime);
    t.Field("steerCorrectionFactor", &CarController::steerCorrectionFactor);
}
