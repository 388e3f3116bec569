/*
 * Strips the car to its meshes at set-up, walking its whole object tree, then lowers the four
 * wheels by a fixed offset.
 */
#include "garage/GarajArabaResmi.h"

#include "platform/core/GameObject.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/MeshRenderer.h"

KORAVEN_COMPONENT(GarajArabaResmi);

namespace {

void KeepOnlyThePicture(GameObject& go, const Component* self) {
    for (const auto& c : go.components()) {
        Component* part = c.get();
        // `self` is spared, so this component stays enabled. The casts also keep classes derived
        // from the two mesh types.
        if (!part || part == self || dynamic_cast<MeshFilter*>(part) ||
            dynamic_cast<MeshRenderer*>(part))
            continue;
        part->SetEnabled(false);  // lamps too: a parked car's brake lights stay dark
    }
    for (const auto& child : go.children()) KeepOnlyThePicture(*child, self);
}

}  // namespace

void GarajArabaResmi::Describe(TypeInfo& t) {
    t.Field("TekerSarkmasi", &GarajArabaResmi::TekerSarkmasi);
}

void GarajArabaResmi::OnSetUp() {
    KeepOnlyThePicture(gameObject(), this);
    // The offset is relative to the current position: a wheel at y 0.40 goes to 0.25 with the
    // default 0.15, and a second run would lower it again.
    for (const char* wheel : {"FLTeker", "FRTeker", "RLTeker", "RRTeker"})
        if (GameObject* w = gameObject().FindChild(wheel))
            w->transform().SetLocalPosition(w->transform().localPosition() -
                                            Vec3{0.0f, TekerSarkmasi, 0.0f});
}
