/*
 * Names the renderer's JSON fields and makes an object's own material copies on demand.
 */
#include "platform/render/MeshRenderer.h"

KORAVEN_COMPONENT(MeshRenderer);

void MeshRenderer::Describe(TypeInfo& t) {
    t.Field("materials", &MeshRenderer::sharedMaterials);
    t.Field("castShadows", &MeshRenderer::castShadows);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

std::vector<Material>& MeshRenderer::materials() {
    // The flag, not emptiness, marks the copies as made, so an empty list is not copied again.
    if (!instanced_) {
        instances_ = sharedMaterials;
        for (Material& m : instances_) m.name += " (Instance)";
        instanced_ = true;
    }
    return instances_;
}

Material* MeshRenderer::material() {
    std::vector<Material>& list = materials();
    // Points into instances_, so SetMaterials or growing the list can leave it dangling.
    return list.empty() ? nullptr : &list.front();
}

void MeshRenderer::SetMaterials(std::vector<Material> shared) {
    sharedMaterials = std::move(shared);
    instances_.clear();
    instanced_ = false;
}
