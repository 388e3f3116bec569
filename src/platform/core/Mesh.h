#pragma once
// Mesh data as arrays, shared by the renderer (drawing) and physics (static mesh
// colliders). Meshes are built in code: from named shapes (MeshLibrary) or by
// components that fill the arrays every frame (skid marks).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

struct Mesh {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;
    std::vector<Color> colors;
    std::vector<Vec2> uv;
    /// Per-vertex shine and glow added to the material's: smoothness, then emission
    /// (r, g, b). Empty for nearly every mesh; joined scenery carries each piece's own here,
    /// so pieces of different shine share one draw.
    std::vector<Vec4> surfaces;
    std::vector<std::uint32_t>
        indices;  ///< triangles, three per face, counter-clockwise seen from outside
    /// Index ranges drawn with the renderer's materials in order (empty: one range, all).
    struct SubMesh {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    std::vector<SubMesh> subMeshes;
    /// Grows whenever the arrays change, so the renderer knows to upload them again.
    std::uint64_t version = 0;

    void MarkChanged() { ++version; }
    void Clear() {
        vertices.clear();
        normals.clear();
        tangents.clear();
        colors.clear();
        uv.clear();
        surfaces.clear();
        indices.clear();
        subMeshes.clear();
        MarkChanged();
    }
};

/// Named mesh builders: {"shape": "box", "size": [2, 1, 4]}. The renderer registers the
/// shapes it offers (box, cylinder, road, ...); scene files pick one by name.
class MeshLibrary {
public:
    using Builder = std::function<std::string(const Json& params, Mesh& out)>;
    static void Register(const std::string& shape, Builder builder);
    /// Builds a mesh from a description; the error says what was expected.
    static std::string Build(const Json& description, std::shared_ptr<Mesh>& out);
};

template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static std::string Read(const Json& j, std::shared_ptr<Mesh>& out, LoadContext&);
    static void Write(const std::shared_ptr<Mesh>& value, Json& out);
};
