/*
 * Draws a see-through copy of the player's car at the pose the best lap had at the current lap
 * time. OnLateFrame decides whether the ghost is wanted, builds it the first time it is, then
 * poses and shows it. The lap clock and the path are both read from Sayac, so the ghost keeps no
 * time of its own. After building, the ghost is only moved and toggled, so later changes to the
 * car's parts do not reach it.
 */
#include "laps/HayaletAraba.h"

#include <algorithm>

#include "laps/TurSayaci.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/MeshRenderer.h"
#include "profile/PlayerCar.h"
#include "scenes/Ayarlar.h"

KORAVEN_COMPONENT(HayaletAraba);

namespace {
/// Every drawn part of `go`'s subtree as a child of `ghost`, posed as it is relative to
/// `car`.
void CopyMeshes(const GameObject& go, const Transform& car, GameObject& ghost, float alpha) {
    // Leaves out the children as well, so a part under an inactive object is not copied.
    if (!go.activeSelf()) return;
    const auto* filter = go.GetComponent<MeshFilter>();
    const auto* renderer = go.GetComponent<MeshRenderer>();
    if (filter && filter->mesh && renderer && renderer->enabled()) {
        GameObject* part = ghost.scene().CreateObject(go.name, &ghost);
        const Transform& from = go.transform();
        // Parts become direct children of the ghost however deep they sat in the car, so their
        // poses are worked out against the car's root and not their own parent.
        part->transform().SetLocalPosition(car.InverseTransformPoint(from.position()));
        part->transform().SetLocalRotation(glm::inverse(car.rotation()) * from.rotation());
        part->transform().SetLocalScale(from.lossyScale() / car.lossyScale());
        part->AddComponent<MeshFilter>()->mesh = filter->mesh;
        auto* drawn = part->AddComponent<MeshRenderer>();
        std::vector<Material> materials = renderer->drawnMaterials();
        for (Material& m : materials) {
            // Multiplied, not replaced, so glass stays clearer than the body: 0.5 at 0.35 becomes
            // 0.175. The vector is a local copy, which leaves the car's own material list as it
            // was.
            m.color.a *= alpha;
            m.transparent = true;
        }
        drawn->SetMaterials(std::move(materials));
        drawn->castShadows = false;
        drawn->receiveShadows = false;
    }
    for (const auto& child : go.children()) CopyMeshes(*child, car, ghost, alpha);
}
}  // namespace

void HayaletAraba::Describe(TypeInfo& t) {
    t.Field("Sayac", &HayaletAraba::Sayac);
    t.Field("Saydamlik", &HayaletAraba::Saydamlik, FieldRange{.min = 0.0, .max = 1.0});
}

GameObject* HayaletAraba::Build() {
    GameObject* car = scene().Find(profile::PlayerCarName());
    // ghost_ stays empty here, so the next frame that wants a ghost tries again.
    if (!car) return nullptr;
    GameObject* ghost = scene().CreateObject("HayaletAraba", nullptr);
    CopyMeshes(*car, car->transform(), *ghost, Saydamlik);
    ghost_ = ghost;
    return ghost;
}

void HayaletAraba::Show(bool shown) {
    if (GameObject* ghost = ghost_.get(); ghost && ghost->activeSelf() != shown)
        ghost->SetActive(shown);
}

void HayaletAraba::OnLateFrame() {
    const TurSayaci* laps = Sayac.get();
    // The empty test must precede back(). With a path ending at 71.8 s, the ghost is hidden once
    // the lap passes that time.
    const bool wanted = laps && ayarlar::Oku(ayarlar::HayaletAraba) && laps->TurBasladi &&
                        !laps->EnIyiIz().empty() && laps->TurSuresi <= laps->EnIyiIz().back().t;
    if (!wanted) {
        Show(false);
        return;
    }
    GameObject* ghost = ghost_ ? ghost_.get() : Build();
    if (!ghost) return;
    const HayaletPoz pose = HayaletAt(laps->EnIyiIz(), laps->TurSuresi);
    // Posed before it is shown, so a hidden ghost does not reappear where it last stood.
    ghost->transform().SetPositionAndRotation(pose.position, pose.rotation);
    Show(true);
}
