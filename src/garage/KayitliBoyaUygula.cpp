/*
 * Reads the stored palette index once at start, turns it into a colour and paints the body
 * materials found by walking down the object tree.
 */
#include "garage/KayitliBoyaUygula.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"
#include "profile/ProfileKeys.h"

KORAVEN_COMPONENT(KayitliBoyaUygula);

namespace garage {

void PaintCarBodies(GameObject& root, const Color& color) {
    // An inactive object ends the walk for its whole subtree. Below active ones the walk goes on
    // whatever their name, so bodies may sit at any depth.
    if (!root.activeInHierarchy()) return;
    if (root.name.starts_with("Kaporta"))
        if (MeshRenderer* renderer = root.GetComponent<MeshRenderer>())
            for (Material& m : renderer->materials())
                if (m.name == "Kaporta (Instance)") m.color = color;
    for (const auto& child : root.children()) PaintCarBodies(*child, color);
}

}  // namespace garage

void KayitliBoyaUygula::Describe(TypeInfo& t) {
    t.Field("Renk", &KayitliBoyaUygula::Renk);
}

void KayitliBoyaUygula::OnStart() {
    // Tested first because an absent key must leave the scene paint alone, not be read as an
    // index.
    if (!SettingsStore::HasKey(profile::Renk.name)) return;
    Color32 paint;
    const int index = profile::PaletteIndex(Renk, SettingsStore::GetInt(profile::Renk.name));
    if (profile::PaletteColor(Renk, index, paint))
        garage::PaintCarBodies(gameObject(), paint.ToColor());
}
