#pragma once
// What the scene renderer draws in a frame, chosen apart from drawing it: the camera's
// view, the surfaces inside it in the order they are drawn, the shadow casters inside
// the sun's shadow volume, the lights used and the particles. Choosing reads the scene
// only and calls no GL, so it runs (and is tested) headless; the GL backend in
// Renderer.cpp draws the list it makes.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/math/Math.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

class Camera;
class Light;
class Scene;
class ScreenEffect;
struct Material;

/// What the renderer needs to know of a mesh's arrays.
struct MeshSummary {
    Vec3 boundsMin{0.0f};  ///< m, corner of the box round the vertices, in the mesh's space
    Vec3 boundsMax{0.0f};  ///< m
    Vec3 centre{0.0f};     ///< m, middle of that box
    /// Indices drawn: whole triangles only, and none when any index lies outside the
    /// vertex arrays (such a mesh would read past its buffer).
    std::uint32_t indexCount = 0;
    /// The index ranges, each cut to indexCount; one range of all when the mesh has none.
    std::vector<Mesh::SubMesh> subMeshes;
};

/// Summaries kept from frame to frame, worked out again only when a mesh's version
/// changes (skid marks change every frame; scenery never).
class MeshSummaries {
public:
    const MeshSummary& Of(const std::shared_ptr<Mesh>& mesh);
    /// Drops the summaries of meshes that no longer exist.
    void ForgetDead();

private:
    struct Entry {
        std::weak_ptr<Mesh> source;
        std::uint64_t version = ~0ull;
        MeshSummary summary;
    };
    std::unordered_map<const Mesh*, Entry> entries_;
};

/// One sub-mesh of one renderer, drawn with one material.
struct DrawItem {
    int mesh = 0;  ///< index into DrawList::meshes
    std::uint32_t first = 0, count = 0;
    const Material* material = nullptr;
    Mat4 model{1.0f};
    float distance = 0.0f;  ///< m, from the camera to the middle of the mesh's bounds
    bool receiveShadows = true;
    bool castShadows = true;
};

/// A mesh some item of the list draws, with the index count its buffers hold.
struct DrawnMesh {
    std::shared_ptr<Mesh> mesh;
    std::uint32_t indexCount = 0;
};

struct ParticleBatch {
    const ParticleSystem* system = nullptr;
    std::vector<const ParticleSystem::Particle*> particles;  ///< far ones first
};

struct DrawList {
    /// The scene's sky, ambient light and fog (never null once built).
    const RenderSettings* look = nullptr;
    bool hasCamera = false;  ///< without a camera nothing is drawn but the cleared screen
    Vec3 cameraPosition{0.0f};
    Vec3 cameraForward{0.0f, 0.0f, 1.0f};
    Vec3 cameraRight{1.0f, 0.0f, 0.0f};
    Vec3 cameraUp{0.0f, 1.0f, 0.0f};
    Mat4 viewProj{1.0f};

    /// The first enabled directional light, or null.
    const Light* sun = nullptr;
    Vec3 sunDirection{0.0f, -1.0f, 0.0f};  ///< unit, the way the sun's light travels
    Vec3 sunColor{0.0f};                   ///< colour × intensity; black without a sun
    bool shadows = false;                  ///< the sun casts the shadow map
    Mat4 shadowViewProj{1.0f};             ///< world to the shadow map's clip space

    /// Point and spot lights used, those whose reach comes nearest the camera first, at
    /// most as many as the lit shader takes.
    std::vector<const Light*> lights;

    std::vector<DrawnMesh> meshes;      ///< in the order they first appear
    std::vector<DrawItem> opaque;       ///< in view; grouped by texture, then by mesh
    std::vector<DrawItem> transparent;  ///< in view; back to front
    std::vector<DrawItem> shadowCasters;
    std::vector<ParticleBatch> particles;  ///< systems that have particles, far ones first
    /// The first active screen effect of the scene, or null: drawn over the picture.
    const ScreenEffect* screenEffect = nullptr;

    void Clear();
};

/// Fills `out` with what `camera` sees of the scene (active objects and enabled
/// components only). A surface whose bounds lie wholly outside the camera's view is left
/// out, and a shadow caster wholly outside the shadow volume.
void BuildDrawList(const Scene& scene, const Camera& camera, MeshSummaries& summaries,
                   DrawList& out);

/// Orthographic volume round the part of the view nearest the camera, seen from a
/// light shining along `sunDir`, snapped to whole texels of a `mapSize` shadow map.
Mat4 ShadowViewProj(const Vec3& sunDir, const Vec3& camPos, const Vec3& camForward, int mapSize,
                    float shadowDistance);
