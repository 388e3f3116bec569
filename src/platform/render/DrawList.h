#pragma once
// What the scene renderer draws in a frame, chosen apart from drawing it: the camera's
// view, the surfaces inside it in the order they are drawn, the shadow casters inside
// the sun's shadow volume, the lights used and the particles. Choosing reads the scene
// only and calls no GL, so it runs (and is tested) headless; the GL backend in
// Renderer.cpp draws the list it makes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

class Camera;
class Light;
class MeshRenderer;
class Scene;
class ScreenEffect;
class Transform;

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
    /// Which of the list's lights reach the surface (bit i: DrawList::lights[i]); those
    /// that cannot light any of it are left out of its shading.
    std::uint32_t lights = 0;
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

/// Scenery merged into few meshes, so a track of hundreds of posts, trees, kerbs and
/// stands costs a few dozen draw calls. Renderers whose surfaces are all solid, whose mesh
/// is small and that no animator moves are joined into one mesh per look (material but
/// its colour and texture scale, which go into the vertices; shadow flags) per square of
/// ground kCell metres wide, so culling still leaves out the squares out of view. The
/// parts of a rigid body (a car's body panels, lamps, glass) are joined in the body's own
/// space instead, one mesh per look drawn where the body is. Every frame each joined
/// renderer is checked against what it was when joined (still active, no transform
/// between it and the world or its body changed, same mesh, materials and shadow flags).
/// One moved by a transform above its own (the tyre, rim and spokes of a wheel that
/// turns) is joined again in that transform's space, with the rest that hangs still
/// under it, and drawn where that transform is; one that changed otherwise (a pickup
/// spinning on its own, a lamp that lights, a tree that fades out of the way) is left out
/// from then on and drawn alone. Batches that lost or gained a renderer are joined again,
/// so the picture is always that of the scene as it stands.
class StaticBatches {
public:
    static constexpr float kCell = 200.0f;  ///< m, side of a square of ground
    /// A mesh with more vertices than this, or wider than a square, is drawn alone (joining
    /// it saves nothing and would make its square's bounds as big as it is).
    static constexpr std::size_t kMaxVertices = 20000;

    /// What sorts pieces into batches: the rigid body (or other transform whose space the
    /// batch is in) or the square of ground, the texture and sidedness, the shadow flags.
    using Key = std::tuple<const Transform*, int, int, std::string, bool, bool, bool>;

    /// Brings the batches up to date with the scene (joined the first time it is seen).
    void Update(const Scene& scene, MeshSummaries& summaries);
    /// Whether the renderer is drawn as part of a batch (and not on its own).
    bool Covers(const MeshRenderer* r) const { return covered_.contains(r); }
    /// Forgets the scene's batches (it is going away).
    void Clear();

    struct Batch {
        std::shared_ptr<Mesh> mesh;  ///< in world space, or in the body's space
        Material material;
        bool receiveShadows = true;
        bool castShadows = true;
        /// The rigid body's transform whose parts these are; null for world space.
        Ref<Transform> body;
        bool hasBody = false;
        Vec3 boundsMin{0.0f}, boundsMax{0.0f};  ///< m, in the mesh's space
        std::uint32_t indexCount = 0;
        std::vector<int> members;  ///< indices into members_
        bool dirty = true;         ///< to be joined again
    };
    const std::vector<Batch>& batches() const { return batches_; }
    /// How many times a batch was joined (again), for tests and benchmarks.
    int joins() const { return joins_; }

private:
    struct Member {
        Ref<MeshRenderer> renderer;
        const MeshRenderer* key = nullptr;
        std::shared_ptr<Mesh> mesh;
        std::uint64_t version = 0;
        /// The transforms from the renderer's up to the world or its body (not included),
        /// each with its change count when joined.
        std::vector<std::pair<const Transform*, std::uint32_t>> chain;
        const Transform* body = nullptr;
        Mat4 model{1.0f};  ///< the renderer's space to the batch's
        std::vector<Material> materials;
        bool receiveShadows = true, castShadows = true;
        std::vector<int> batches;  ///< the batches its pieces are in
        bool alive = true;
    };
    enum class Standing {
        AsJoined,
        Moved,    ///< only transforms between it and its batch's space changed
        Changed,  ///< anything else
    };
    void Build(const Scene& scene, MeshSummaries& summaries);
    /// Joins the renderer into batches in `body`'s space (null: the world's), if it can be.
    bool Add(const MeshRenderer* r, const Transform* body, MeshSummaries& summaries);
    /// `moved`: for a member that Moved, the lowest link of its chain that did.
    Standing StandingOf(const Member& m, std::size_t& moved) const;
    void Join(Batch& b, MeshSummaries& summaries);

    const Scene* scene_ = nullptr;
    std::vector<Member> members_;
    std::vector<Batch> batches_;
    std::map<Key, int> keys_;  ///< the batch of each key
    std::unordered_set<const MeshRenderer*> covered_;
    std::unordered_set<const MeshRenderer*> leftOut_;  ///< changed once: drawn alone
    int joins_ = 0;
};

/// Fills `out` with what `camera` sees of the scene (active objects and enabled
/// components only). A surface whose bounds lie wholly outside the camera's view is left
/// out, and a shadow caster wholly outside the shadow volume.
/// With `batches`, static scenery is drawn from its batches (see StaticBatches).
void BuildDrawList(const Scene& scene, const Camera& camera, MeshSummaries& summaries,
                   DrawList& out, StaticBatches* batches = nullptr);

/// Orthographic volume round the part of the view nearest the camera, seen from a
/// light shining along `sunDir`, snapped to whole texels of a `mapSize` shadow map.
Mat4 ShadowViewProj(const Vec3& sunDir, const Vec3& camPos, const Vec3& camForward, int mapSize,
                    float shadowDistance);
