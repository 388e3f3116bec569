/*
 * Chooses one car from a list at set-up, strips it down to its visible parts, lowers its wheels
 * and paints it, then turns it every frame. The choice and the colour are read from the settings
 * store once, in OnSetUp, so a later change there does not reach the car by itself. shown_ carries
 * the chosen car from set-up to the frame step.
 */
#include "scenes/VitrinAraba.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"
#include "profile/PaintPalette.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(VitrinAraba);

namespace {

/// Keeps only what draws the car: meshes, renderers and lamps.
void KeepOnlyThePicture(GameObject& go) {
    // Components are disabled, not removed, and the walk covers the whole tree below the car.
    for (const auto& c : go.components()) {
        Component* part = c.get();
        if (dynamic_cast<MeshFilter*>(part) || dynamic_cast<MeshRenderer*>(part)) continue;
        if (auto* lamp = dynamic_cast<Light*>(part)) {
            // Brake and reversing lamps stay dark on a parked car.
            lamp->SetEnabled(false);
            continue;
        }
        part->SetEnabled(false);
    }
    for (const auto& child : go.children()) KeepOnlyThePicture(*child);
}

void Paint(GameObject& go, const Color& colour) {
    // Both names must match: the object's by prefix, the material's exactly. Other materials on
    // the same renderer keep their colour, and children are visited whether or not their parent
    // matched.
    if (go.name.starts_with("Kaporta"))
        if (auto* renderer = go.GetComponent<MeshRenderer>())
            for (Material& m : renderer->materials())
                if (m.name == "Kaporta (Instance)") m.color = colour;
    for (const auto& child : go.children()) Paint(*child, colour);
}

}  // namespace

void VitrinAraba::Describe(TypeInfo& t) {
    t.Field("Arabalar", &VitrinAraba::Arabalar);
    t.Field("DonusHizi", &VitrinAraba::DonusHizi);
    t.Field("TekerSarkmasi", &VitrinAraba::TekerSarkmasi);
}

void VitrinAraba::OnSetUp() {
    const std::string wanted = SettingsStore::HasKey(profile::Araba.name)
                                   ? SettingsStore::GetString(profile::Araba.name)
                                   : std::string(profile::Araba.seed);
    GameObject* shown = nullptr;
    // Empty references are skipped; if two cars share the name, the later one wins.
    for (const Ref<GameObject>& car : Arabalar)
        if (car && car->name == wanted) shown = car.get();
    // A car the menu does not hold (bought in a later version) shows the first one.
    if (!shown && !Arabalar.empty()) shown = Arabalar.front().get();
    for (const Ref<GameObject>& car : Arabalar)
        if (car) car->SetActive(car.get() == shown);
    // Stored before the early return, so with no car to show it is null and OnFrame does nothing.
    shown_ = shown;
    if (!shown) return;
    KeepOnlyThePicture(*shown);
    // A wheel that is not found is skipped. With the default sag a wheel at local height 0.35 ends
    // at 0.20.
    for (const char* wheel : {"FLTeker", "FRTeker", "RLTeker", "RRTeker"})
        if (GameObject* w = shown->FindChild(wheel))
            w->transform().SetLocalPosition(w->transform().localPosition() -
                                            Vec3{0.0f, TekerSarkmasi, 0.0f});
    // The stored number passes through PaletteIndex before the lookup; if PaletteColor reports
    // failure, the car keeps the colours it came with.
    const int stored = SettingsStore::GetInt(profile::Renk.name);
    Color32 paint;
    if (profile::PaletteColor(profile::kPaintPalette,
                              profile::PaletteIndex(profile::kPaintPalette, stored), paint))
        Paint(*shown, paint.ToColor());
}

void VitrinAraba::OnFrame() {
    if (GameObject* car = shown_.get())
        car->transform().Rotate(math::kUp, DonusHizi * Time::unscaledDeltaTime(), Space::World);
}
