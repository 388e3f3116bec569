#pragma once
// Draws the mesh of the object's MeshFilter with an ordered list of materials: the
// first material draws the first sub-mesh, the second the second, and so on (the
// last material draws any sub-mesh left over).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Material.h"

class MeshRenderer final : public Component {
public:
    /// The materials as the scene gives them (field "materials"). Each object draws
    /// its own copies of these, made on first use (see materials()).
    std::vector<Material> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    /// The object's own copies of the materials, in the given order, each named
    /// "<name> (Instance)", made from sharedMaterials on the first call. Changing them
    /// changes only this object.
    std::vector<Material>& materials();
    /// The first of materials(), or null when there is none.
    Material* material();
    /// Replaces the materials; the copies are made again on next use.
    void SetMaterials(std::vector<Material> shared);
    /// The list the renderer draws with (the copies once they exist).
    const std::vector<Material>& drawnMaterials() const {
        return instanced_ ? instances_ : sharedMaterials;
    }

    static void Describe(TypeInfo& t);

private:
    std::vector<Material> instances_;
    bool instanced_ = false;
};
