#include "vehicle/Drivetrain.h"

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "vehicle/VehicleMath.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(Drivetrain);

namespace {
constexpr float kRadPerSecToRpm = 9.549296f;
constexpr std::string_view kReversingLampPrefix = "GeriVitesLambalari";
}  // namespace

float Drivetrain::CalcEngineTorque() const {
    return vehicle::EngineTorque(rpm, maxTorque, torqueRPM, maxPower, powerRPM, maxRPM);
}

void Drivetrain::ShiftUp() {
    if (gear < static_cast<int>(gearRatios.size()) - 1) ++gear;
    rpm = 800.0f;
}

void Drivetrain::ShiftDown() {
    if (gear > 0) --gear;
}

void Drivetrain::OnStart() {
    body_ = GetComponentInParent<Rigidbody>();
}

void Drivetrain::OnFixedStep() {
    // A gear outside the ratio list (bad scene data) would read past it: no drive then.
    if (gear < 0 || gear >= static_cast<int>(gearRatios.size())) return;
    const float step = Time::fixedDeltaTime();

    const float ratio = gearRatios[gear] * finalDriveRatio;
    float friction = engineBaseFriction + rpm * engineRPMFriction;
    // Full throttle nets the curve's torque once the engine's own friction is taken off.
    float engineTorque = throttle * (CalcEngineTorque() + std::fabs(friction));
    slipRatio = 0.0f;

    if (rpm > 5900.0f) {
        friction -= 10.0f;
        engineTorque -= 50.0f;
        engineAngularVelo -= 100.0f;
    }

    const vehicle::EngineStepResult engine =
        vehicle::StepEngine(poweredWheels, body_.get(),
                            {.ratio = ratio,
                             .engineTorque = engineTorque,
                             .friction = friction,
                             .engineInertia = engineInertia,
                             .lockCoefficient = differentialLockCoefficient},
                            engineOrientation, engineAngularVelo, step);
    engineAngularVelo = engine.engineAngularVelo;
    slipRatio = engine.slipRatio;

    rpm = engineAngularVelo * kRadPerSecToRpm;
    slipRatio *= math::Sign(ratio);

    // Reverse is limited to a modest engine speed and road speed. Past the limit the
    // engine gives no drive in this step: resetting the engine speed alone would leave
    // full torque at 1000 rpm, and the car would keep gaining speed backwards.
    if (gear == 0 && (rpm > 3100.0f || vehicle::DisplayedSpeed(body_.get()) > 80)) {
        engineAngularVelo = 0.0f;
        rpm = 1000.0f;
        slipRatio = 0.0f;
        for (const Ref<Wheel>& w : poweredWheels)
            if (Wheel* wheel = w.get()) wheel->driveTorque = 0.0f;
    }

    // In first gear the throttle lifts the idle speed, for a launch off the line.
    const float floor = gear == 2 ? minRPM + throttle * 3000.0f : minRPM;
    if (rpm < floor) rpm = floor;

    if (automatic) {
        const float ti = throttleInput;
        if (rpm >= maxRPM * (0.5f + 0.5f * ti) && gear != 0) {
            ShiftUp();
        } else if (gear >= 3 && rpm <= maxRPM * (0.25f + 0.4f * ti)) {
            --gear;
        }
        // Holding the brake with the engine at idle toggles between reverse and first.
        if (ti < 0.0f && rpm <= minRPM) gear = gear == 0 ? 2 : 0;
    }

    ShowEngineSpeed();
    ShowGear();
}

void Drivetrain::ShowEngineSpeed() {
    const float shown = math::RoundHalfEven(rpm);
    if (Text* label = RPMNesnesi.get())
        label->text = std::to_string(static_cast<long long>(shown)) + "  rpm";
    if (Scrollbar* bar = RPMGosterge.get()) bar->SetSize(shown / 7000.0f);
}

void Drivetrain::ShowGear() {
    if (Text* label = VitesNesnesi.get()) {
        if (gear == 0)
            label->text = "R";
        else if (gear == 1)
            label->text = "N";
        else
            label->text = std::to_string(gear - 1);
    }
    const bool reversing = gear == 0;
    for (GameObject* go : scene().ActiveObjects()) {
        if (!std::string_view(go->name).starts_with(kReversingLampPrefix)) continue;
        for (Light* light : go->GetComponents<Light>()) light->SetEnabled(reversing);
    }
}

void Drivetrain::Describe(TypeInfo& t) {
    t.Field("poweredWheels", &Drivetrain::poweredWheels);
    t.Field("gearRatios", &Drivetrain::gearRatios);
    t.Field("finalDriveRatio", &Drivetrain::finalDriveRatio);
    t.Field("minRPM", &Drivetrain::minRPM);
    t.Field("maxRPM", &Drivetrain::maxRPM);
    t.Field("maxTorque", &Drivetrain::maxTorque);
    t.Field("torqueRPM", &Drivetrain::torqueRPM);
    t.Field("maxPower", &Drivetrain::maxPower);
    t.Field("powerRPM", &Drivetrain::powerRPM);
    t.Field("engineInertia", &Drivetrain::engineInertia);
    t.Field("engineBaseFriction", &Drivetrain::engineBaseFriction);
    t.Field("engineRPMFriction", &Drivetrain::engineRPMFriction);
    t.Field("engineOrientation", &Drivetrain::engineOrientation);
    t.Field("differentialLockCoefficient", &Drivetrain::differentialLockCoefficient);
    t.Field("throttle", &Drivetrain::throttle);
    t.Field("throttleInput", &Drivetrain::throttleInput);
    t.Field("automatic", &Drivetrain::automatic);
    t.Field("gear", &Drivetrain::gear);
    t.Field("rpm", &Drivetrain::rpm);
    t.Field("slipRatio", &Drivetrain::slipRatio);
    t.Field("engineAngularVelo", &Drivetrain::engineAngularVelo);
    t.Field("RPMNesnesi", &Drivetrain::RPMNesnesi);
    t.Field("VitesNesnesi", &Drivetrain::VitesNesnesi);
    t.Field("RPMGosterge", &Drivetrain::RPMGosterge);
}
