#include "vehicle/Drivetrain.h"

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "vehicle/VehicleMath.h"

KORAVEN_COMPONENT(Drivetrain);

namespace {

constexpr std::string_view kReversingLampPrefix = "GeriVitesLambalari";

// Switches the lights of the active reversing lamps in one car's tree.
void SwitchReversingLamps(const GameObject& go, bool on) {
    if (!go.activeInHierarchy()) return;
    if (std::string_view(go.name).starts_with(kReversingLampPrefix))
        for (Light* light : go.GetComponents<Light>()) light->SetEnabled(on);
    for (const auto& child : go.children()) SwitchReversingLamps(*child, on);
}

}  // namespace

Drivetrain::Drivetrain() : DrivetrainCore(kPlayerDrivetrain) {}

void Drivetrain::AfterStep() {
    ShowEngineSpeed();
    ShowGear();
    shown_ = true;
}

void Drivetrain::ShowEngineSpeed() {
    const float shown = math::RoundHalfEven(rpm);
    Text* label = RPMNesnesi.get();
    Scrollbar* bar = RPMGosterge.get();
    if (shown_ && shown == shownRPM_ && label == rpmLabel_ && bar == rpmBar_) return;
    shownRPM_ = shown;
    rpmLabel_ = label;
    rpmBar_ = bar;
    if (label) label->text = std::to_string(static_cast<long long>(shown)) + "  rpm";
    if (bar) bar->SetSize(shown / 7000.0f);
}

void Drivetrain::ShowGear() {
    Text* label = VitesNesnesi.get();
    const bool gearChanged = !shown_ || gear != shownGear_;
    if (label && (gearChanged || label != gearLabel_)) label->text = vehicle::GearLabel(gear);
    gearLabel_ = label;
    // Only this car's lamps: another car reversing leaves them alone. The car is the
    // object of the rigid body the drivetrain drives. They switch when reverse is put in
    // or taken out, not every step.
    if (gearChanged && (!shown_ || (gear == 0) != (shownGear_ == 0))) {
        const GameObject& car = body() ? body()->gameObject() : gameObject();
        SwitchReversingLamps(car, gear == 0);
    }
    shownGear_ = gear;
}

void Drivetrain::Describe(TypeInfo& t) {
    DescribeCore(t);
    t.Field("RPMNesnesi", &Drivetrain::RPMNesnesi);
    t.Field("VitesNesnesi", &Drivetrain::VitesNesnesi);
    t.Field("RPMGosterge", &Drivetrain::RPMGosterge);
}
