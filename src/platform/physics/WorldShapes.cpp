// Bullet shapes made from the colliders: boxes, spheres, capsules, and triangle meshes
// shared by every collider whose mesh has the same vertices and indices.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <algorithm>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/MeshFilter.h"
#include "platform/physics/WorldInternals.h"

using namespace physics_detail;

namespace {

// FNV-1a over the raw bytes. The running value comes in as h and is returned, so ArraysOf can
// chain two buffers into one hash. Equal hashes only mark candidates; FindMesh still compares the
// arrays.
std::uint64_t HashBytes(std::uint64_t h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

}  // namespace

// Bullet's adjustment takes the triangle's side first, so wrappers, part and index are passed in
// the order that puts the triangle there. It corrects the contact in cp from the edge table that
// MakeShape attaches to the mesh, so a body sliding over the seam between two triangles does not
// catch on it.
bool physics_detail::SmoothMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0,
                                       int partId0, int index0, const btCollisionObjectWrapper* w1,
                                       int partId1, int index1) {
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
    return false;
}

namespace {

/// A mesh's triangles as Bullet takes them: broken triangles (an index past the vertices)
/// left out.
struct MeshArrays {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::uint64_t hash = 0;
};

MeshArrays ArraysOf(const Mesh& mesh) {
    MeshArrays a;
    const std::size_t vertexCount = mesh.vertices.size();
    a.indices.reserve(mesh.indices.size());
    // Whole triples only: of 8 indices the first 6 are read and the last 2 dropped.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t x = mesh.indices[i], y = mesh.indices[i + 1], z = mesh.indices[i + 2];
        if (x >= vertexCount || y >= vertexCount || z >= vertexCount) continue;
        a.indices.insert(a.indices.end(), {int(x), int(y), int(z)});
    }
    if (a.indices.empty()) return a;
    // All vertices are copied, even those no kept triangle uses, so the indices stay right without
    // renumbering.
    a.vertices.reserve(vertexCount * 3);
    for (const Vec3& v : mesh.vertices) a.vertices.insert(a.vertices.end(), {v.x, v.y, v.z});
    a.hash = 14695981039346656037ull;
    a.hash = HashBytes(a.hash, a.vertices.data(), a.vertices.size() * sizeof(btScalar));
    a.hash = HashBytes(a.hash, a.indices.data(), a.indices.size() * sizeof(int));
    return a;
}

// Bullet's quantized tree keeps a triangle's index in 21 bits (10 more name its part), so a
// larger mesh would be indexed wrongly; it gets no collider.
constexpr std::size_t kMaxTreeTriangles = std::size_t{1} << (31 - MAX_NUM_PARTS_IN_BITS);

// The limit is 2^21 = 2,097,152 and is itself refused, so 2,097,151 triangles is the most that
// passes.
bool TooLarge(const MeshArrays& a) {
    return a.indices.size() / 3 >= kMaxTreeTriangles;
}

/// The tree and the edge table of a mesh: the costly part, which needs nothing but the
/// arrays, so meshes can be made on several threads at once.
std::shared_ptr<MeshShape> MakeShape(MeshArrays a) {
    auto shared = std::make_shared<MeshShape>();
    // Counted before the move below empties a.vertices.
    const auto vertexCount = static_cast<int>(a.vertices.size() / 3);
    shared->vertices = std::move(a.vertices);
    shared->indices = std::move(a.indices);
    // Bullet copies neither list: this array points into the two vectors, the tree points to the
    // array, and later to the edge table. They must live together in one MeshShape, and the
    // vectors must not be resized once this is made.
    shared->arrays = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(shared->indices.size() / 3), shared->indices.data(), 3 * sizeof(int),
        vertexCount, shared->vertices.data(), 3 * sizeof(btScalar));
    shared->shape = std::make_unique<btBvhTriangleMeshShape>(shared->arrays.get(), true);
    shared->edges = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shared->shape.get(), shared->edges.get());
    return shared;
}

}  // namespace

std::shared_ptr<MeshShape> PhysicsWorld::Impl::FindMesh(std::uint64_t hash,
                                                        const std::vector<btScalar>& vertices,
                                                        const std::vector<int>& indices) const {
    // The cache holds weak references, so an entry whose colliders are gone fails to lock and is
    // passed over. Several meshes may sit under one hash, hence the full comparison.
    auto [first, last] = meshCache.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (auto shared = it->second.lock())
            if (shared->vertices == vertices && shared->indices == indices) return shared;
    return nullptr;
}

void PhysicsWorld::Impl::RememberMesh(std::uint64_t hash, const std::shared_ptr<MeshShape>& mesh) {
    // Dead entries are swept only when a mesh is added, which is enough to keep the cache from
    // growing with meshes long released.
    std::erase_if(meshCache, [](const auto& kv) { return kv.second.expired(); });
    meshCache.emplace(hash, mesh);
}

// A null result means the mesh gets no collider: either no usable triangle is left or there are
// too many. Otherwise the caller shares ownership, and the shape lives as long as someone holds
// it.
std::shared_ptr<MeshShape> PhysicsWorld::Impl::SharedMesh(const Mesh& mesh) {
    MeshArrays a = ArraysOf(mesh);
    if (a.indices.empty()) return nullptr;
    if (TooLarge(a)) {
        Log::Line("Mesh collider \"" + mesh.name + "\": " + std::to_string(a.indices.size() / 3) +
                  " triangles, more than a collision mesh can have; it has no collider");
        return nullptr;
    }
    if (auto shared = FindMesh(a.hash, a.vertices, a.indices)) return shared;
    const std::uint64_t hash = a.hash;
    auto shared = MakeShape(std::move(a));
    RememberMesh(hash, shared);
    return shared;
}

// The caller must hold the returned shapes until its colliders are built: the cache does not keep
// them alive, and SharedMesh would have to make them again. With fewer than two meshes to make,
// nothing is built and the result is empty or holds one null.
std::vector<std::shared_ptr<MeshShape>> PhysicsWorld::Impl::PrebuildMeshes(
    const std::vector<const Mesh*>& meshes) {
    // Only large meshes are worth a thread of their own: a track's road, walls and ground.
    constexpr std::size_t kWorthAThread = 1000;  // triangles
    std::vector<MeshArrays> wanted;
    for (const Mesh* mesh : meshes) {
        if (mesh->indices.size() / 3 < kWorthAThread) continue;
        MeshArrays a = ArraysOf(*mesh);
        // Counted again because ArraysOf may have dropped broken triangles since the cheap test
        // above.
        if (a.indices.size() / 3 < kWorthAThread || TooLarge(a) ||
            FindMesh(a.hash, a.vertices, a.indices))
            continue;
        // Copies within this list are not in the cache yet, so FindMesh cannot catch them.
        const bool twice = std::any_of(wanted.begin(), wanted.end(), [&](const MeshArrays& w) {
            return w.hash == a.hash && w.vertices == a.vertices && w.indices == a.indices;
        });
        if (!twice) wanted.push_back(std::move(a));
    }
    // Sized in full before any thread starts, so each one writes its own slot and the vector never
    // reallocates under them.
    std::vector<std::shared_ptr<MeshShape>> made(wanted.size());
    if (wanted.size() < 2) return made;  // one is made where it is needed, as before
    std::vector<std::uint64_t> hashes;
    for (const MeshArrays& a : wanted) hashes.push_back(a.hash);
    {
        std::vector<std::thread> workers;
        // Workers touch only their own slots; the cache is left to the calling thread, after the
        // joins. That thread makes mesh 0 itself, so four meshes take three extra threads.
        for (std::size_t i = 1; i < wanted.size(); ++i)
            workers.emplace_back(
                [&made, &wanted, i] { made[i] = MakeShape(std::move(wanted[i])); });
        made[0] = MakeShape(std::move(wanted[0]));
        for (std::thread& t : workers) t.join();
    }
    for (std::size_t i = 0; i < made.size(); ++i) RememberMesh(hashes[i], made[i]);
    return made;
}

// Fields that do not belong to the collider's kind keep their defaults. A mesh is keyed by address
// and version together, so a changed version gives a different key at the same address.
ShapeKey physics_detail::KeyOf(const ColliderEntry& c) {
    ShapeKey k;
    const Collider& col = *c.collider;
    k.center = col.center;
    k.trigger = col.isTrigger;
    switch (c.kind) {
        case Kind::Box:
            k.size = static_cast<const BoxCollider&>(col).size;
            break;
        case Kind::Sphere:
            k.radius = static_cast<const SphereCollider&>(col).radius;
            break;
        case Kind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(col);
            k.radius = capsule.radius;
            k.height = capsule.height;
            k.direction = capsule.direction;
            break;
        }
        case Kind::Mesh:
            if (auto* filter = col.GetComponent<MeshFilter>(); filter && filter->mesh) {
                k.mesh = filter->mesh.get();
                k.meshVersion = filter->mesh->version;
            }
            break;
    }
    return k;
}

void PhysicsWorld::Impl::BuildShape(ColliderEntry& c) {
    const Collider& col = *c.collider;
    c.key = KeyOf(c);
    c.scale = Abs(col.transform().lossyScale());
    c.stamp = 0;
    // The owned shape goes first, since for a scaled mesh it wraps the shape that c.mesh keeps
    // alive.
    c.ownedShape.reset();
    c.mesh.reset();
    c.shape = nullptr;
    c.volume = 0;
    const Vec3 s = c.scale;
    constexpr float kMinSize = 1e-3f;  // m
    switch (c.kind) {
        case Kind::Box: {
            // Negative sizes count as positive, and a flat box keeps some thickness: size (2, 1,
            // 0) at scale 1 gives half extents (1, 0.5, 0.001).
            const Vec3 half = glm::max(Abs(c.key.size) * s * 0.5f, Vec3(kMinSize));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // A thin box needs a smaller margin than 0.04: a half thickness of 0.01 gives 0.005.
            box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            // With its faces known a box meets a triangle or another box with a whole
            // patch of contact points at once, so a crate lands flat instead of on a corner.
            box->initializePolyhedralFeatures();
            c.volume = 8 * half.x * half.y * half.z;
            c.ownedShape = std::move(box);
            break;
        }
        case Kind::Sphere: {
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,
            // 2, 1) becomes 1.
            const float r = std::max(std::fabs(c.key.radius) * std::max({s.x, s.y, s.z}), kMinSize);
            c.ownedShape = std::make_unique<btSphereShape>(r);
            c.volume = 4.0f / 3.0f * math::kPi * r * r * r;
            break;
        }
        case Kind::Capsule: {
            const int axis = math::Clamp(c.key.direction, 0, 2);
            // The two axes across the capsule, wrapping round: for axis 2 they are 0 and 1.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::fabs(c.key.radius) * across, kMinSize);
            // The collider's height includes both round ends, while Bullet wants the straight part
            // alone: height 2 and radius 0.5 leave 1. At height 1 nothing is left, and a sphere
            // takes its place.
            const float cylinder = std::fabs(c.key.height) * s[axis] - 2 * r;
            if (cylinder <= 0) {
                c.ownedShape = std::make_unique<btSphereShape>(r);
            } else if (axis == 0) {
                c.ownedShape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            } else if (axis == 1) {
                c.ownedShape = std::make_unique<btCapsuleShape>(r, cylinder);
            } else {
                c.ownedShape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            }
            // Cylinder plus the two half spheres, with pi r^2 taken out. The clamp leaves the
            // plain sphere's volume when there is no straight part.
            c.volume = math::kPi * r * r * (std::max(cylinder, 0.0f) + 4.0f / 3.0f * r);
            break;
        }
        case Kind::Mesh: {
            auto* filter = col.GetComponent<MeshFilter>();
            if (!filter || !filter->mesh) break;
            c.mesh = SharedMesh(*filter->mesh);
            if (!c.mesh) break;
            // The shared tree is in the mesh's own size, so a scaled collider puts a light wrapper
            // round it instead of building another. An unscaled one uses the shared shape directly
            // and owns none. Volume stays 0 either way.
            if (s != Vec3(1)) {
                c.ownedShape =
                    std::make_unique<btScaledBvhTriangleMeshShape>(c.mesh->shape.get(), ToBt(s));
            } else {
                c.shape = c.mesh->shape.get();
            }
            break;
        }
    }
    if (c.ownedShape) c.shape = c.ownedShape.get();
}
