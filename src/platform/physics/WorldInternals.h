#pragma once
// The inside of a scene's physics world, shared by the files that keep it: PhysicsWorld.cpp
// (membership and the fixed step), WorldShapes.cpp (Bullet shapes from colliders),
// WorldBodies.cpp (Bullet bodies and objects, mass and inertia), WorldEvents.cpp (trigger
// and collision callbacks in scene order) and WorldQueries.cpp (ray and line tests).
// Nothing outside these files includes it.

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace physics_detail {

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

constexpr int kSolidGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;
// Bullet objects carry what they stand for in their user index.
constexpr int kBodyObject = 1;
constexpr int kColliderObject = 2;

/// Grows whenever the local pose of `t` or of an ancestor below `stop` changes.
inline std::uint64_t PoseStamp(const Transform& t, const Transform* stop) {
    std::uint64_t sum = 0;
    for (const Transform* p = &t; p && p != stop; p = p->parent()) sum += p->changeCount() + 1;
    return sum;
}

inline Vec3 Abs(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

/// World pose of a collider's shape: its object's rotation, at its centre.
inline btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

/// A body's Bullet frame: the object's rotation, at the centre of mass.
inline btTransform BodyFrame(const Rigidbody& rb) {
    const Transform& t = rb.transform();
    const Quat q = t.rotation();
    return btTransform(ToBt(q), ToBt(t.position() + q * rb.centerOfMass()));
}

enum class Kind { Box, Sphere, Capsule, Mesh };

/// Everything a collider's Bullet shape is made from; a change means a rebuild.
struct ShapeKey {
    Vec3 size{0};
    float radius = 0;
    float height = 0;
    int direction = 0;
    Vec3 center{0};
    bool trigger = false;
    const Mesh* mesh = nullptr;
    std::uint64_t meshVersion = 0;
    bool operator==(const ShapeKey&) const = default;
};

/// Triangles of one mesh with their bounding-volume tree, shared by every collider whose
/// mesh has the same vertices and indices.
struct MeshShape {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<btTriangleInfoMap> edges;
};

struct BodyEntry;

struct ColliderEntry {
    Collider* collider = nullptr;  // null once removed
    std::uint64_t seq = 0;
    Kind kind = Kind::Box;
    BodyEntry* body = nullptr;
    ShapeKey key;
    Vec3 scale{1};
    float volume = 0;  // m³, shares the body's mass out among its colliders
    std::unique_ptr<btCollisionShape> ownedShape;
    std::shared_ptr<MeshShape> mesh;
    btCollisionShape* shape = nullptr;
    // Static colliders and triggers are objects of their own; solid colliders of a body
    // are children of its compound shape.
    std::unique_ptr<btCollisionObject> object;
    int childIndex = -1;
    std::uint64_t stamp = 0;
    bool needsBuild = true;

    bool solidChild() const { return body && !key.trigger; }
};

struct BodyEntry {
    Rigidbody* rb = nullptr;  // null once removed
    std::uint64_t seq = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> solids;  // compound child i is solids[i]
    std::vector<ColliderEntry*> triggers;
    std::uint64_t stamp = 0;
    bool needsBuild = true;
    bool inWorld = false;
    // Settings last applied to Bullet.
    float mass = 0;
    Vec3 centerOfMass{0};
    Vec3 inertiaSet{0};
    Vec3 computedInertia{0};
    bool kinematic = false;
    bool freezeRotation = false;
    bool useGravity = true;
    Vec3 velocityBeforeStep{0};
};

inline ColliderEntry* ColliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kColliderObject)
        return static_cast<ColliderEntry*>(o->getUserPointer());
    auto* b = static_cast<BodyEntry*>(o->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
        return b->solids[childIndex];
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

inline BodyEntry* BodyOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return static_cast<BodyEntry*>(o->getUserPointer());
    return static_cast<ColliderEntry*>(o->getUserPointer())->body;
}

inline bool IsTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == kColliderObject &&
           static_cast<ColliderEntry*>(o->getUserPointer())->key.trigger;
}

/// Which pairs Bullet examines at all: never two colliders of one body, never two static
/// colliders; a trigger needs a rigid body on one side, a contact a moving (not kinematic)
/// body on one side.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const BodyEntry* bodyA = BodyOf(a);
        const BodyEntry* bodyB = BodyOf(b);
        if (bodyA && bodyA == bodyB) return false;
        if (a->getUserIndex() == kBodyObject && bodyA->solids.empty()) return false;
        if (b->getUserIndex() == kBodyObject && bodyB->solids.empty()) return false;
        if (IsTriggerObject(a) || IsTriggerObject(b)) return bodyA || bodyB;
        return (bodyA && !bodyA->kinematic) || (bodyB && !bodyB->kinematic);
    }
};

/// What a collider's shape is made from now (compared with the key it was built from).
ShapeKey KeyOf(const ColliderEntry& c);

// Without this a body sliding or landing across the shared edge of two flat triangles
// can meet the edge's side and get knocked sideways: contacts on a mesh take the normal
// of the face they lie on instead.
bool SmoothMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0,
                       int index0, const btCollisionObjectWrapper* w1, int partId1, int index1);

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    using BodyEntry = physics_detail::BodyEntry;
    using ColliderEntry = physics_detail::ColliderEntry;
    using MeshShape = physics_detail::MeshShape;

    explicit Impl(Scene& s) : scene(&s) {
        gContactAddedCallback = physics_detail::SmoothMeshContact;
        world.getDispatchInfo().m_enableSatConvex = true;
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }
    ~Impl() {
        for (auto& c : colliders)
            if (c->object) world.removeCollisionObject(c->object.get());
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
    }

    struct Overlap {
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
    };
    struct Touch {
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        std::vector<ContactPoint> points;  // normals towards a
        Vec3 velocityA{0}, velocityB{0};
    };
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;

    void SyncStructure();
    void BuildPending();
    void BuildShape(ColliderEntry& c);
    void PlaceOwnObject(ColliderEntry& c);
    void BuildBody(BodyEntry& b);
    void ApplyMassProperties(BodyEntry& b);
    Vec3 ComputeInertia(const BodyEntry& b) const;
    void DetectChanges();
    void SyncPoses();
    void PushForces();
    void PostStep(float dt);
    void DeliverEvents();
    std::shared_ptr<MeshShape> SharedMesh(const Mesh& mesh);
    /// The shared mesh with these arrays, if one is alive.
    std::shared_ptr<MeshShape> FindMesh(std::uint64_t hash, const std::vector<btScalar>& vertices,
                                        const std::vector<int>& indices) const;
    void RememberMesh(std::uint64_t hash, const std::shared_ptr<MeshShape>& mesh);
    /// Makes the large meshes among these that no collider shares yet, on threads side by
    /// side, so SharedMesh then finds them made; they stay alive while the result is kept.
    std::vector<std::shared_ptr<MeshShape>> PrebuildMeshes(const std::vector<const Mesh*>& meshes);
    btTransform ChildPose(const ColliderEntry& c, const BodyEntry& b) const;
    btTransform WorldPose(const ColliderEntry& c) const;

    struct RayHit {
        float fraction;
        Vec3 normal;
        ColliderEntry* collider;
    };
    std::vector<RayHit> CastRay(const Vec3& from, const Vec3& to, QueryTriggers triggers,
                                const BodyEntry* ignore, bool closestOnly);
    RaycastHit MakeHit(const RayHit& h, const Vec3& from, const Vec3& to) const;

    Scene* scene;
    Vec3 gravity{0, -9.81f, 0};
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    physics_detail::PairFilter filter;
    btEmptyShape emptyShape;

    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const Rigidbody*, BodyEntry*> bodyOf;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<const Collider*, ColliderEntry*> colliderOf;
    std::vector<WheelCollider*> wheels;
    std::unordered_multimap<std::uint64_t, std::weak_ptr<MeshShape>> meshCache;
    std::uint64_t nextSeq = 1;
    bool structureDirty = false;
    bool buildPending = false;

    std::map<PairKey, Overlap> overlaps;
    std::map<PairKey, Touch> touches;
};
