#pragma once
// Holds the mesh of an object, for its renderer and its mesh collider.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Mesh.h"

class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> mesh;  ///< set in the scene ({"shape": ...}) or by code

    static void Describe(TypeInfo& t);
};
