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
}

void Drivetrain::ShowEngineSpeed() {
    const float shown = math::RoundHalfEven(rpm);
    if (Text* label = RPMNesnesi.get())
        label->text = std::to_string(static_cast<long long>(shown)) + "  rpm";
    if (Scrollbar* bar = RPMGosterge.get()) bar->SetSize(shown / 7000.0f);
}

void Drivetrain::ShowGear() {
    if (Text* label = VitesNesnesi.get()) label->text = vehicle::GearLabel(gear);
    // Only this car's lamps: another car reversing leaves them alone. The car is the
    // object of the rigid body the drivetrain drives.
    const GameObject& car = body() ? body()->gameObject() : gameObject();
    SwitchReversingLamps(car, gear == 0);
}

void Drivetrain::Describe(TypeInfo& t) {
    DescribeCore(t);
    t.Field("RPMNesnesi", &Drivetrain::RPMNesnesi);
    t.Field("VitesNesnesi", &Drivetrain::VitesNesnesi);
    t.Field("RPMGosterge", &Drivetrain::RPMGosterge);
}
