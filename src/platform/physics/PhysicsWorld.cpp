/*
 * Runs one scene's rigid bodies, colliders and wheels on Bullet. Add() and Remove() record
 * membership; SyncStructure() then drops removed entries and assigns colliders to bodies, and
 * BuildPending() makes the Bullet shapes and objects. A fixed step runs both, picks up changed
 * fields and poses, lets wheels add forces, pushes velocities and forces into Bullet, steps,
 * copies the result back and finally calls the components' trigger and collision methods. Ray
 * queries run the same two sync stages first, so they also meet colliders added since the last
 * step.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MeshFilter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace {

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// glm's constructor takes w first while Bullet's takes it last, so the order differs between the
// two conversions.
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

constexpr float kEndlessRay = 100000.0f;  // m: an "infinite" ray stops here
constexpr int kSolidGroup = btBroadphaseProxy::DefaultFilter;
// Ray queries leave this group out of their mask to pass through triggers.
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;
// A contact starts when the surfaces are this close (m) and lasts while Bullet keeps a
// contact point for the pair, so resting bodies do not flicker between touching and not.
constexpr float kTouchDistance = 0.001f;
// Bullet objects carry what they stand for in their user index.
constexpr int kBodyObject = 1;
// The user pointer of a kBodyObject is a BodyEntry, that of a kColliderObject a ColliderEntry.
// ColliderOf(), BodyOf() and IsTriggerObject() cast by this index, so pointer and index must be
// set together.
constexpr int kColliderObject = 2;

/// Grows whenever the local pose of `t` or of an ancestor below `stop` changes.
std::uint64_t PoseStamp(const Transform& t, const Transform* stop) {
    // Each level adds one more than its count, so depth matters too: counts of 2, 0 and 5 give 3 +
    // 1 + 6 = 10. When `t` is `stop` itself the loop ends at once and the stamp is 0.
    std::uint64_t sum = 0;
    for (const Transform* p = &t; p && p != stop; p = p->parent()) sum += p->changeCount() + 1;
    return sum;
}

Vec3 Abs(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

/// World pose of a collider's shape: its object's rotation, at its centre.
btTransform ColliderPose(const Collider& c) {
    // The result carries no scale; BuildShape() works that into the size of the shape instead.
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

/// A body's Bullet frame: the object's rotation, at the centre of mass.
btTransform BodyFrame(const Rigidbody& rb) {
    // PostStep() takes this offset off again. An unrotated object at (5, 0, 0) with its centre of
    // mass at (0, 1, 0) has its Bullet frame at (5, 1, 0).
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
    // Neither centre nor trigger alters the shape's geometry, but they decide where it sits and
    // whether it is a compound child or an object of its own, so they belong to the key.
    Vec3 center{0};
    bool trigger = false;
    // Address and version together notice both a swapped mesh and one whose version was raised in
    // place.
    const Mesh* mesh = nullptr;
    std::uint64_t meshVersion = 0;
    bool operator==(const ShapeKey&) const = default;
};

/// Triangles of one mesh with their bounding-volume tree, shared by every collider whose
/// mesh has the same vertices and indices.
struct MeshShape {
    // Bullet reads these two vectors in place through `arrays`, so they must not change once the
    // tree is built. Members are destroyed from last to first, which frees the shape and the
    // arrays before the data they point to.
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<btTriangleInfoMap> edges;
};

// Without this a body sliding or landing across the shared edge of two flat triangles
// can meet the edge's side and get knocked sideways: contacts on a mesh take the normal
// of the face they lie on instead.
bool SmoothMeshContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0,
                       int index0, const btCollisionObjectWrapper* w1, int partId1, int index1) {
    // The triangle can arrive on either side. The adjusting function wants the triangle's wrapper
    // first, with the part and index of that same side.
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
    return false;
}

// Folds the bytes into h one at a time, so a second call can carry on from the result of the
// first. Equal hashes are only a hint; SharedMesh() still compares the data.
std::uint64_t HashBytes(std::uint64_t h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

struct BodyEntry;

// What the world keeps for one collider: the settings its shape was built from, the shape, and its
// place in a body's compound or an object of its own. Entries are held by unique_ptr, so the
// pointers in Bullet's user data and in BodyEntry stay valid while the vector grows.
struct ColliderEntry {
    Collider* collider = nullptr;  // null once removed
    // Drawn from the counter that bodies use too, so it is unique across both kinds. It forms the
    // pair keys and settles ties between ray hits at equal distance.
    std::uint64_t seq = 0;
    Kind kind = Kind::Box;
    // Null for a static collider, and also while the attached body is not registered with this
    // world.
    BodyEntry* body = nullptr;
    ShapeKey key;
    Vec3 scale{1};
    float volume = 0;  // m³, shares the body's mass out among its colliders
    std::unique_ptr<btCollisionShape> ownedShape;
    // Held even when a scaled shape wraps it, because the wrapper only refers to the shared tree.
    std::shared_ptr<MeshShape> mesh;
    // The shape Bullet is given: ownedShape, or the shared one for an unscaled mesh. Null when a
    // mesh collider has no usable mesh.
    btCollisionShape* shape = nullptr;
    // Static colliders and triggers are objects of their own; solid colliders of a body
    // are children of its compound shape.
    std::unique_ptr<btCollisionObject> object;
    // Set by BuildBody(); meaningful only while solidChild() holds.
    int childIndex = -1;
    // PoseStamp() at the last placement, counted up to the body for a solid child and up to the
    // root for an object of its own.
    std::uint64_t stamp = 0;
    bool needsBuild = true;

    // Asks the key of the last build, not the live isTrigger, so the answer fits the Bullet
    // objects that exist until the next rebuild.
    bool solidChild() const { return body && !key.trigger; }
};

// Ties a Rigidbody to its btRigidBody. A rebuild replaces the compound but keeps the btRigidBody,
// and the copied settings let DetectChanges() see what scripts have assigned since.
struct BodyEntry {
    Rigidbody* rb = nullptr;  // null once removed
    std::uint64_t seq = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> solids;  // compound child i is solids[i]
    std::vector<ColliderEntry*> triggers;
    std::uint64_t stamp = 0;
    bool needsBuild = true;
    // Has to be cleared with every removeRigidBody(), since it decides whether the body is taken
    // out again later.
    bool inWorld = false;
    // Settings last applied to Bullet.
    float mass = 0;
    Vec3 centerOfMass{0};
    // Zero means that computedInertia is in use.
    Vec3 inertiaSet{0};
    // Filled even while a set inertia overrides it, because PhysicsWorld::ComputedInertia()
    // reports it.
    Vec3 computedInertia{0};
    bool kinematic = false;
    bool freezeRotation = false;
    bool useGravity = true;
    // Taken in PushForces(), because after the step the impact has already changed the velocity
    // that a Contact must report.
    Vec3 velocityBeforeStep{0};
};

// Finds the collider behind a Bullet object, using the child index for a body's compound. An index
// out of range, such as -1, is resolved only when the body has a single solid; with none or
// several the result is null, which callers have to check.
ColliderEntry* ColliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kColliderObject)
        return static_cast<ColliderEntry*>(o->getUserPointer());
    auto* b = static_cast<BodyEntry*>(o->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
        return b->solids[childIndex];
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

// Null for a static collider. A trigger on a body gives that body, although it is a Bullet object
// of its own.
BodyEntry* BodyOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return static_cast<BodyEntry*>(o->getUserPointer());
    return static_cast<ColliderEntry*>(o->getUserPointer())->body;
}

bool IsTriggerObject(const btCollisionObject* o) {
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
        // Covers a body's own triggers as well, which would otherwise report the body they are
        // mounted on.
        if (bodyA && bodyA == bodyB) return false;
        // A body without solids carries the empty shape and has nothing to touch with.
        if (a->getUserIndex() == kBodyObject && bodyA->solids.empty()) return false;
        if (b->getUserIndex() == kBodyObject && bodyB->solids.empty()) return false;
        if (IsTriggerObject(a) || IsTriggerObject(b)) return bodyA || bodyB;
        return (bodyA && !bodyA->kinematic) || (bodyB && !bodyB->kinematic);
    }
};

/// Scene order of a component: object indices from the root down, then its index on the
/// object. Events are delivered in this order.
std::vector<int> OrderKey(const Scene& scene, const Component& c) {
    // Indices are gathered from the object upwards and then reversed. The third component of the
    // second child of the first root gets {0, 1, 2}.
    std::vector<int> key;
    const GameObject* o = &c.gameObject();
    const auto& comps = o->components();
    int compIndex = 0;
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &c) compIndex = static_cast<int>(i);
    while (o) {
        const GameObject* parent = o->parent();
        const auto& list = parent ? parent->children() : scene.roots();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == o) key.push_back(static_cast<int>(i));
        o = parent;
    }
    std::reverse(key.begin(), key.end());
    key.push_back(compIndex);
    return key;
}

/// Calls fn on every active component of the object and, when different, of the body's
/// object. Components are taken as they are now: a call may deactivate later ones.
template <class Fn>
void ForTargets(Collider& self, Rigidbody* body, Fn fn) {
    GameObject* objects[2] = {&self.gameObject(), nullptr};
    if (body && &body->gameObject() != objects[0]) objects[1] = &body->gameObject();
    for (GameObject* go : objects) {
        if (!go) continue;
        // Copied into Refs because a callback can add or remove components, which would upset a
        // loop over the live list.
        std::vector<Ref<Component>> comps;
        for (const auto& c : go->components()) comps.emplace_back(c.get());
        for (const Ref<Component>& c : comps)
            if (c && c->isActiveAndEnabled()) fn(*c);
    }
}

// Tests the point in the shape's own axes with strict comparisons, so a point exactly on the
// surface counts as outside. Meshes fall to the default and have no inside.
bool StartsInside(const btCollisionShape& shape, const btTransform& pose, const btVector3& p) {
    const btVector3 local = pose.invXform(p);
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            return std::fabs(local.x()) < h.x() && std::fabs(local.y()) < h.y() &&
                   std::fabs(local.z()) < h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return local.length() < static_cast<const btSphereShape&>(shape).getRadius();
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            btVector3 q = local;
            const int axis = capsule.getUpAxis();
            // Takes off the part that lies along the straight section, which leaves the offset
            // from the capsule's core line. With half height 1 and radius 0.5, a point 1.3 up the
            // axis leaves 0.3 and is inside; one at 1.6 leaves 0.6 and is not.
            q[axis] -= btClamped(q[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
            return q.length() < capsule.getRadius();
        }
        default:
            return false;
    }
}

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Scene& s) : scene(&s) {
        // This is a global of Bullet's, shared by all worlds. Each Impl sets the same function, so
        // it does not matter which world is created last.
        gContactAddedCallback = SmoothMeshContact;
        // Lets Bullet use the separating-axis test on shapes whose faces are known, which
        // BuildShape() prepares for boxes.
        world.getDispatchInfo().m_enableSatConvex = true;
        // Bullet then refreshes the bounds of active objects only, so code that moves a sleeping
        // object must call updateSingleAabb() itself.
        world.setForceUpdateAllAabbs(false);
        // With a callback set, Bullet asks it about pairs instead of comparing groups and masks;
        // those still decide what a ray can hit.
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }
    // The entries are declared after `world` and so are destroyed before it. Taking their objects
    // out first keeps Bullet from holding pointers to freed ones.
    ~Impl() {
        for (auto& c : colliders)
            if (c->object) world.removeCollisionObject(c->object.get());
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
    }

    // Kept until the next step, by which time a side may have been destroyed; hence Refs and not
    // plain pointers.
    struct Overlap {
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
    };
    // Two touching bodies, or a body and a static collider. `a` is the side with the lower
    // sequence number, in line with the pair key.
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
    btTransform ChildPose(const ColliderEntry& c, const BodyEntry& b) const;
    btTransform WorldPose(const ColliderEntry& c) const;

    struct RayHit {
        // 0 at the start of the cast, 1 at its end.
        float fraction;
        Vec3 normal;
        ColliderEntry* collider;
    };
    std::vector<RayHit> CastRay(const Vec3& from, const Vec3& to, QueryTriggers triggers,
                                const BodyEntry* ignore, bool closestOnly);
    RaycastHit MakeHit(const RayHit& h, const Vec3& from, const Vec3& to) const;

    Scene* scene;
    Vec3 gravity{0, -9.81f, 0};
    // These members must stand before `world`, which is built from their addresses and has to be
    // destroyed ahead of them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    // Shared by all bodies that have no solid collider.
    btEmptyShape emptyShape;

    std::vector<std::unique_ptr<BodyEntry>> bodies;
    // For lookup only; `bodies` owns the entries. Remove() erases from here at once, while the
    // entry lives on until SyncStructure().
    std::unordered_map<const Rigidbody*, BodyEntry*> bodyOf;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<const Collider*, ColliderEntry*> colliderOf;
    std::vector<WheelCollider*> wheels;
    // Weak pointers let a tree go with the last collider that uses it. A multimap, because
    // different meshes may have the same hash.
    std::unordered_multimap<std::uint64_t, std::weak_ptr<MeshShape>> meshCache;
    // Numbers are not reused, so a pair key remembered from the last step cannot come to mean a
    // different pair.
    std::uint64_t nextSeq = 1;
    bool structureDirty = false;
    bool buildPending = false;

    // The pairs of the last step. Comparing the new ones with them tells a start from a
    // continuation and an end.
    std::map<PairKey, Overlap> overlaps;
    std::map<PairKey, Touch> touches;
};

// ---- Membership -------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
PhysicsWorld::~PhysicsWorld() = default;

// Records the body once and ignores a repeated call. Nothing reaches Bullet before the next sync,
// so bodies and their colliders may be added in either order.
void PhysicsWorld::Add(Rigidbody& body) {
    if (impl_->bodyOf.count(&body)) return;
    auto entry = std::make_unique<BodyEntry>();
    entry->rb = &body;
    entry->seq = impl_->nextSeq++;
    impl_->bodyOf[&body] = entry.get();
    impl_->bodies.push_back(std::move(entry));
    impl_->structureDirty = true;
}

// Only cuts the link to the component, so the entry never refers to a destroyed one. The Bullet
// body stays until SyncStructure() takes it out together with whatever depends on it.
void PhysicsWorld::Remove(Rigidbody& body) {
    auto it = impl_->bodyOf.find(&body);
    if (it == impl_->bodyOf.end()) return;
    it->second->rb = nullptr;
    impl_->bodyOf.erase(it);
    impl_->structureDirty = true;
}

void PhysicsWorld::Add(Collider& collider) {
    if (impl_->colliderOf.count(&collider)) return;
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &collider;
    entry->seq = impl_->nextSeq++;
    // Box is the default kind, and KeyOf() casts by kind without a check, so a new collider class
    // needs a Kind and a test of its own here.
    if (dynamic_cast<SphereCollider*>(&collider))
        entry->kind = Kind::Sphere;
    else if (dynamic_cast<CapsuleCollider*>(&collider))
        entry->kind = Kind::Capsule;
    else if (dynamic_cast<MeshCollider*>(&collider))
        entry->kind = Kind::Mesh;
    impl_->colliderOf[&collider] = entry.get();
    impl_->colliders.push_back(std::move(entry));
    impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Collider& collider) {
    auto it = impl_->colliderOf.find(&collider);
    if (it == impl_->colliderOf.end()) return;
    it->second->collider = nullptr;
    impl_->colliderOf.erase(it);
    impl_->structureDirty = true;
}

// Wheels have no Bullet object and need no sync; OnFixedStepEnd() steps them in the order they
// were added.
void PhysicsWorld::Add(WheelCollider& wheel) {
    if (std::find(impl_->wheels.begin(), impl_->wheels.end(), &wheel) == impl_->wheels.end())
        impl_->wheels.push_back(&wheel);
}

void PhysicsWorld::Remove(WheelCollider& wheel) {
    std::erase(impl_->wheels, &wheel);
}

// Bodies opt out of Bullet's world gravity, so the new value has to be set on each built body.
// Bodies not built yet pick it up in ApplyMassProperties().
void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    impl_->gravity = g;
    for (auto& b : impl_->bodies)
        if (b->rb && b->body) impl_->ApplyMassProperties(*b);
}

// Builds whatever is pending first, so colliders added a moment ago count. An unregistered body
// gets the same fallback as one without solids: a mass of 10 gives (1, 1, 1).
Vec3 PhysicsWorld::ComputedInertia(const Rigidbody& body) {
    impl_->SyncStructure();
    impl_->BuildPending();
    auto it = impl_->bodyOf.find(&body);
    if (it == impl_->bodyOf.end()) return Vec3(0.1f * std::max(body.mass, 1e-4f));
    return it->second->computedInertia;
}

// ---- Building Bullet objects ---------------------------------------------------------

void PhysicsWorld::Impl::SyncStructure() {
    // Three passes in a fixed order: removed colliders go, then removed bodies, and only then do
    // the remaining colliders look up their owner, so that none is tied to an entry about to be
    // erased.
    if (!structureDirty) return;
    structureDirty = false;
    buildPending = true;

    for (auto& c : colliders) {
        if (c->collider) continue;
        // The body's compound may still hold this collider's shape, so the body leaves the world
        // before the entry owning the shape is erased below. A body that is not in the world
        // already has needsBuild set.
        if (BodyEntry* b = c->body; b && b->inWorld) {
            world.removeRigidBody(b->body.get());
            b->inWorld = false;
            b->needsBuild = true;
        }
        if (c->object) world.removeCollisionObject(c->object.get());
        c->object.reset();
    }
    std::erase_if(colliders, [](const auto& c) { return c->collider == nullptr; });

    for (auto& b : bodies) {
        if (b->rb) continue;
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->inWorld = false;
        for (auto& c : colliders)
            if (c->body == b.get()) {
                c->body = nullptr;
                // The pass below may hand the collider to another enabled body further up; if
                // there is none, it is rebuilt as static.
                c->needsBuild = true;
            }
    }
    std::erase_if(bodies, [](const auto& b) { return b->rb == nullptr; });

    for (auto& c : colliders) {
        BodyEntry* owner = nullptr;
        if (Rigidbody* rb = c->collider->attachedRigidbody()) {
            // The attached body can be enabled but not registered yet. The collider then counts as
            // static until that body's Add() marks the structure dirty again.
            auto it = bodyOf.find(rb);
            if (it != bodyOf.end()) owner = it->second;
        }
        if (owner == c->body) continue;
        // The old owner loses a child and the new one gains it, so both need a new compound.
        if (c->body) c->body->needsBuild = true;
        if (owner) owner->needsBuild = true;
        c->body = owner;
        c->needsBuild = true;
    }
}

void PhysicsWorld::Impl::BuildPending() {
    if (!buildPending) return;
    buildPending = false;
    // Bullet must not meet a shape that is being replaced: bodies whose compound changes
    // and objects whose shape changes leave the world first.
    for (auto& c : colliders)
        if (c->needsBuild && c->body) c->body->needsBuild = true;
    for (auto& b : bodies) {
        if (b->needsBuild && b->inWorld) world.removeRigidBody(b->body.get());
        if (b->needsBuild) b->inWorld = false;
    }
    // Every shape is finished before any body is built, because BuildBody() puts the finished
    // shapes into its compound.
    for (auto& c : colliders) {
        if (!c->needsBuild) continue;
        c->needsBuild = false;
        if (c->object) world.removeCollisionObject(c->object.get());
        BuildShape(*c);
        // A solid collider on a body lives in the compound, and one without a shape has nothing to
        // place; the others need an object of their own.
        if (c->solidChild() || !c->shape)
            c->object.reset();
        else
            PlaceOwnObject(*c);
    }
    for (auto& b : bodies)
        if (b->needsBuild) BuildBody(*b);
}

// Gives the collision tree for a mesh, reusing a live one with equal data. The result is null when
// no valid triangle remains or there are too many, and the collider then has no shape.
std::shared_ptr<MeshShape> PhysicsWorld::Impl::SharedMesh(const Mesh& mesh) {
    const std::size_t vertexCount = mesh.vertices.size();
    std::vector<int> indices;
    indices.reserve(mesh.indices.size());
    // Leftover indices that do not fill a triangle are dropped: 7 indices give 2 triangles.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // Bullet would read past the vertex array for such a triangle, so it is left out and the
        // rest of the mesh is kept.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        indices.insert(indices.end(), {int(a), int(b), int(c)});
    }
    if (indices.empty()) return nullptr;
    // Bullet's quantized tree keeps a triangle's index in 21 bits (10 more name its part),
    // so a larger mesh would be indexed wrongly; it gets no collider.
    constexpr std::size_t kMaxTreeTriangles = std::size_t{1} << (31 - MAX_NUM_PARTS_IN_BITS);
    // With 10 bits for the part the limit is 2^21 = 2097152, and a mesh with exactly that many
    // triangles is refused too.
    if (indices.size() / 3 >= kMaxTreeTriangles) {
        Log::Line("Mesh collider \"" + mesh.name + "\": " + std::to_string(indices.size() / 3) +
                  " triangles, more than a collision mesh can have; it has no collider");
        return nullptr;
    }
    std::vector<btScalar> vertices;
    vertices.reserve(vertexCount * 3);
    for (const Vec3& v : mesh.vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});

    std::uint64_t hash = 14695981039346656037ull;
    hash = HashBytes(hash, vertices.data(), vertices.size() * sizeof(btScalar));
    hash = HashBytes(hash, indices.data(), indices.size() * sizeof(int));
    // The hash only narrows the search. The full comparison decides, so two meshes that happen to
    // share a hash keep separate trees.
    auto [first, last] = meshCache.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (auto shared = it->second.lock())
            if (shared->vertices == vertices && shared->indices == indices) return shared;

    auto shared = std::make_shared<MeshShape>();
    shared->vertices = std::move(vertices);
    shared->indices = std::move(indices);
    // Must come after the vectors have moved into `shared`, because Bullet keeps these pointers
    // instead of copying the data.
    shared->arrays = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(shared->indices.size() / 3), shared->indices.data(), 3 * sizeof(int),
        static_cast<int>(vertexCount), shared->vertices.data(), 3 * sizeof(btScalar));
    // The `true` asks for the quantized tree, the one the triangle limit is about.
    shared->shape = std::make_unique<btBvhTriangleMeshShape>(shared->arrays.get(), true);
    shared->edges = std::make_unique<btTriangleInfoMap>();
    // Works out how neighbouring triangles meet and attaches that to the shape. Without it
    // SmoothMeshContact() would have nothing to correct normals with.
    btGenerateInternalEdgeInfo(shared->shape.get(), shared->edges.get());
    // The cache grows only here, so clearing expired entries at this point keeps dead ones from
    // piling up.
    std::erase_if(meshCache, [](const auto& kv) { return kv.second.expired(); });
    meshCache.emplace(hash, shared);
    return shared;
}

namespace {
// Reads the collider's live fields. BuildShape() stores the result and DetectChanges() compares a
// fresh one every step, which is why a script can simply assign a field. Fields the kind does not
// use keep their defaults, so they cannot cause a rebuild. A mesh assigned later changes a null
// key and so starts the build.
ShapeKey KeyOf(const ColliderEntry& c) {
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
}  // namespace

// Turns the collider's fields and scale into a Bullet shape and notes its volume. The old shape is
// freed at once, so the object or body that uses it must have left the world, as BuildPending()
// sees to.
void PhysicsWorld::Impl::BuildShape(ColliderEntry& c) {
    const Collider& col = *c.collider;
    c.key = KeyOf(c);
    c.scale = Abs(col.transform().lossyScale());
    c.stamp = 0;
    c.ownedShape.reset();
    c.mesh.reset();
    c.shape = nullptr;
    c.volume = 0;
    const Vec3 s = c.scale;
    constexpr float kMinSize = 1e-3f;  // m
    switch (c.kind) {
        case Kind::Box: {
            // No half extent falls below 1 mm, so a flat box keeps some volume: size (2, 0, 4) at
            // scale 1 gives (1, 0.001, 2).
            const Vec3 half = glm::max(Abs(c.key.size) * s * 0.5f, Vec3(kMinSize));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The margin is at most half of the thinnest half extent, or a thin box would consist
            // of little else. Half extents of (1, 0.02, 1) get 0.01, while a 1 m cube gets 0.04.
            box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            // With its faces known a box meets a triangle or another box with a whole
            // patch of contact points at once, so a crate lands flat instead of on a corner.
            box->initializePolyhedralFeatures();
            c.volume = 8 * half.x * half.y * half.z;
            c.ownedShape = std::move(box);
            break;
        }
        case Kind::Sphere: {
            // A sphere cannot be stretched along one axis, so the largest scale component counts
            // for all: radius 0.5 at scale (1, 3, 2) gives 1.5.
            const float r = std::max(std::fabs(c.key.radius) * std::max({s.x, s.y, s.z}), kMinSize);
            c.ownedShape = std::make_unique<btSphereShape>(r);
            c.volume = 4.0f / 3.0f * math::kPi * r * r * r;
            break;
        }
        case Kind::Capsule: {
            const int axis = math::Clamp(c.key.direction, 0, 2);
            // The larger scale of the two axes across the capsule: for axis 1 these are 2 % 3 = 2
            // and 3 % 3 = 0, thus z and x.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::fabs(c.key.radius) * across, kMinSize);
            // The height includes both caps, whereas Bullet wants the straight part alone: height
            // 2 with radius 0.5 leaves 1. If nothing is left, a sphere of radius r takes the
            // capsule's place.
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
            // A cylinder plus two half balls; the max() leaves just the ball when there is no
            // straight part.
            c.volume = math::kPi * r * r * (std::max(cylinder, 0.0f) + 4.0f / 3.0f * r);
            break;
        }
        case Kind::Mesh: {
            // The volume stays 0 for a mesh, so on a body it takes no share of the mass in
            // ComputeInertia().
            auto* filter = col.GetComponent<MeshFilter>();
            if (!filter || !filter->mesh) break;
            c.mesh = SharedMesh(*filter->mesh);
            if (!c.mesh) break;
            // A scaled collider wraps the shared tree with its scale, which avoids building
            // another tree for each size.
            if (s != Vec3(1)) {
                c.ownedShape =
                    std::make_unique<btScaledBvhTriangleMeshShape>(c.mesh->shape.get(), ToBt(s));
            } else {
                c.shape = c.mesh->shape.get();
            }
            break;
        }
    }
    // From here on `shape` is the one pointer to use, whichever member owns the shape.
    if (c.ownedShape) c.shape = c.ownedShape.get();
}

// Tells where Bullet holds the collider now, which can differ from its Transform until the next
// step. The ray test works with Bullet's poses, so the check for a ray starting inside must use
// them as well.
btTransform PhysicsWorld::Impl::WorldPose(const ColliderEntry& c) const {
    if (c.solidChild() && c.body->inWorld && c.childIndex >= 0)
        return c.body->body->getWorldTransform() *
               c.body->compound->getChildTransform(c.childIndex);
    if (c.object) return c.object->getWorldTransform();
    return ColliderPose(*c.collider);
}

// Puts a static collider or a trigger into the world as an object of its own. The object must not
// be in the world at this point; BuildPending() has taken a reused one out.
void PhysicsWorld::Impl::PlaceOwnObject(ColliderEntry& c) {
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape);
    o.setUserPointer(&c);
    o.setUserIndex(kColliderObject);
    // Only a trigger can have a body here, since solid colliders of bodies are compound children.
    // It counts as kinematic because PostStep() keeps moving it.
    int flags =
        c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.key.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Bullet calls SmoothMeshContact() only for pairs in which an object has this flag.
    if (c.kind == Kind::Mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    o.setCollisionFlags(flags);
    // Static shapes sleep, so Bullet does not refresh their bounds every step; triggers on
    // bodies stay awake because they move and must meet sleeping static triggers.
    o.forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o.setWorldTransform(ColliderPose(*c.collider));
    c.stamp = PoseStamp(c.collider->transform(), nullptr);
    world.addCollisionObject(&o, c.key.trigger ? kTriggerGroup : kSolidGroup, kAllGroups);
}

// The pose relative to the body's Bullet frame, whose origin is the centre of mass. With that at
// (0, 1, 0), a collider centred on the body's origin sits at (0, -1, 0).
btTransform PhysicsWorld::Impl::ChildPose(const ColliderEntry& c, const BodyEntry& b) const {
    const Transform& t = b.rb->transform();
    const btTransform objectPose(ToBt(t.rotation()), ToBt(t.position()));
    btTransform local = objectPose.inverse() * ColliderPose(*c.collider);
    local.setOrigin(local.getOrigin() - ToBt(b.rb->centerOfMass()));
    return local;
}

// Gathers the body's finished shapes into a new compound, sets up or reuses the btRigidBody and
// adds it to the world. The body must be out of the world and its colliders' shapes built
// beforehand.
void PhysicsWorld::Impl::BuildBody(BodyEntry& b) {
    b.needsBuild = false;
    Rigidbody& rb = *b.rb;
    b.solids.clear();
    b.triggers.clear();
    for (auto& c : colliders) {
        if (c->body != &b || !c->shape) continue;
        (c->key.trigger ? b.triggers : b.solids).push_back(c.get());
    }
    b.centerOfMass = rb.centerOfMass();
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    const Transform* bodyTransform = &rb.transform();
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        ColliderEntry& c = *b.solids[i];
        b.compound->addChildShape(ChildPose(c, b), c.shape);
        c.childIndex = static_cast<int>(i);
        // Counted only up to the body's transform, so that moving the whole body does not look
        // like a child moving within it.
        c.stamp = PoseStamp(c.collider->transform(), bodyTransform);
    }
    btCollisionShape* shape =
        b.solids.empty() ? static_cast<btCollisionShape*>(&emptyShape) : b.compound.get();
    if (!b.body) {
        // The mass of 1 only keeps Bullet from setting the body up as static;
        // ApplyMassProperties() sets the real one below.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
    } else {
        b.body->setCollisionShape(shape);
    }
    btRigidBody& body = *b.body;
    body.setUserPointer(&b);
    body.setUserIndex(kBodyObject);
    // Otherwise addRigidBody() would replace the gravity that ApplyMassProperties() sets for this
    // body.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // PostStep() applies drag itself, so Bullet must not damp the velocity a second time.
    body.setDamping(0, 0);
    b.kinematic = rb.isKinematic;
    // A reused body still carries the flags of its last build, so both are cleared before they are
    // set anew.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    ApplyMassProperties(b);
    const btTransform pose = BodyFrame(rb);
    body.setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between these two poses, so they
    // have to start out equal.
    body.setInterpolationWorldTransform(pose);
    // A body that never sleeps responds to velocities and forces set by scripts without having to
    // be woken.
    body.forceActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&body, kSolidGroup, kAllGroups);
    // Taken from the Rigidbody, so a rebuild in mid-flight, such as after a collider was added,
    // does not stop the body.
    body.setLinearVelocity(ToBt(rb.velocity_));
    body.setAngularVelocity(ToBt(rb.angularVelocity_));
    body.updateInertiaTensor();
    b.inWorld = true;
    b.stamp = PoseStamp(rb.transform(), nullptr);
}

// Shares the mass out by volume: on an 8 kg body, a box of 6 m³ and a ball of 2 m³ count as 6 kg
// and 2 kg. Each shape's own inertia is turned into the body's axes and shifted to the centre of
// mass, and the sum keeps only the three diagonal moments.
Vec3 PhysicsWorld::Impl::ComputeInertia(const BodyEntry& b) const {
    const float mass = std::max(b.rb->mass, 1e-4f);
    float totalVolume = 0;
    for (const ColliderEntry* c : b.solids) totalVolume += c->volume;
    // No solid shape to go by: a ball of 1 m across.
    if (totalVolume <= 0) return Vec3(0.1f * mass);
    Vec3 inertia{0};
    for (const ColliderEntry* c : b.solids) {
        if (c->volume <= 0) continue;
        const float share = mass * c->volume / totalVolume;
        btVector3 own;
        c->shape->calculateLocalInertia(share, own);
        const btTransform& pose = b.compound->getChildTransform(c->childIndex);
        const btMatrix3x3& r = pose.getBasis();
        const btVector3 d = pose.getOrigin();
        for (int k = 0; k < 3; ++k) {
            float turned = 0;
            // Diagonal element k of the rotated tensor: each own moment counts by the square of
            // its axis's component along k.
            for (int j = 0; j < 3; ++j) turned += r[k][j] * r[k][j] * own[j];
            // The squared distance from axis k through the centre of mass: for d = (3, 4, 0) and k
            // = 0 it is 25 - 9 = 16.
            const float offset = d.length2() - d[k] * d[k];
            inertia[k] += turned + share * offset;
        }
    }
    return inertia;
}

// Hands mass, inertia, rotation lock and gravity to Bullet and remembers the values for
// DetectChanges(). It relies on b.kinematic and the compound being current, so BuildBody() calls
// it after setting both.
void PhysicsWorld::Impl::ApplyMassProperties(BodyEntry& b) {
    const Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    b.mass = rb.mass;
    b.inertiaSet = rb.inertiaTensor_;
    b.freezeRotation = rb.freezeRotation;
    b.useGravity = rb.useGravity;
    b.computedInertia = ComputeInertia(b);
    const Vec3 inertia = rb.inertiaTensor_ != Vec3(0) ? rb.inertiaTensor_ : b.computedInertia;
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks a body of mass 0 as static, which would stop it from being treated as
        // kinematic, so the flag is taken off again.
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    } else {
        // Bullet reads a zero mass or moment as immovable, so both are kept slightly above zero.
        body.setMassProps(std::max(rb.mass, 1e-4f), ToBt(glm::max(inertia, Vec3(1e-6f))));
    }
    body.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
    // Comes after setMassProps(), because Bullet turns this acceleration into a force using the
    // mass it has at that moment.
    body.setGravity(rb.useGravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    body.updateInertiaTensor();
}

// ---- The step ------------------------------------------------------------------------

void PhysicsWorld::Impl::DetectChanges() {
    // Scripts assign fields and move objects without telling the world, so everything is compared
    // with what was last built. A new key or scale asks for a rebuild; a mere move is applied in
    // place.
    for (auto& c : colliders) {
        if (c->needsBuild) continue;
        if (!(KeyOf(*c) == c->key)) {
            c->needsBuild = buildPending = true;
            continue;
        }
        if (!c->shape) continue;
        const Transform& t = c->collider->transform();
        if (c->solidChild()) {
            // The body's own movement does not count here, so only a child that was shifted within
            // its body gets past the next line.
            const std::uint64_t stamp = PoseStamp(t, &c->body->rb->transform());
            if (stamp == c->stamp) continue;
            if (Abs(t.lossyScale()) != c->scale) {
                c->needsBuild = buildPending = true;
                continue;
            }
            // The `true` has Bullet work out the compound's bounds again, which the moved child
            // may have changed.
            c->body->compound->updateChildTransform(c->childIndex, ChildPose(*c, *c->body), true);
            c->stamp = stamp;
        } else if (!c->body) {
            const std::uint64_t stamp = PoseStamp(t, nullptr);
            if (stamp == c->stamp) continue;
            if (Abs(t.lossyScale()) != c->scale) {
                c->needsBuild = buildPending = true;
                continue;
            }
            c->object->setWorldTransform(ColliderPose(*c->collider));
            // Static objects sleep and are not refreshed by the step. Without this call, bodies
            // and rays would go on looking for the collider at its old place.
            world.updateSingleAabb(c->object.get());
            c->stamp = stamp;
        } else if (Abs(t.lossyScale()) != c->scale) {
            // A trigger on a body is placed anew by PostStep() in every step, so its scale is all
            // that needs watching here.
            c->needsBuild = buildPending = true;
        }
    }
    for (auto& b : bodies) {
        if (b->needsBuild) continue;
        const Rigidbody& rb = *b->rb;
        // These two affect the body's flags and the poses of all children, so they take a full
        // rebuild; the settings in the next branch can be changed on the live body.
        if (rb.isKinematic != b->kinematic || rb.centerOfMass() != b->centerOfMass) {
            b->needsBuild = buildPending = true;
        } else if (rb.mass != b->mass || rb.inertiaTensor_ != b->inertiaSet ||
                   rb.freezeRotation != b->freezeRotation || rb.useGravity != b->useGravity) {
            ApplyMassProperties(*b);
        }
    }
    // Done before returning, because SyncPoses() and PushForces() use every body's Bullet object
    // without checking that it exists.
    BuildPending();
}

// PostStep() renews the stamp after writing a pose, so an unchanged object is skipped here and
// keeps the pose Bullet computed.
void PhysicsWorld::Impl::SyncPoses() {
    for (auto& b : bodies) {
        Rigidbody& rb = *b->rb;
        btRigidBody& body = *b->body;
        // A script moved the object (a reset, a turn): the body follows. A kinematic body
        // gets its velocity from the move.
        const std::uint64_t stamp = PoseStamp(rb.transform(), nullptr);
        if (stamp != b->stamp) {
            body.setWorldTransform(BodyFrame(rb));
            // For a kinematic body the gap between the old and new pose is left open: Bullet
            // divides it by the step length, so 0.1 m in a step of 0.02 s becomes 5 m/s.
            if (!b->kinematic) body.setInterpolationWorldTransform(body.getWorldTransform());
            body.updateInertiaTensor();
            world.updateSingleAabb(&body);
            b->stamp = stamp;
        }
    }
}

// Loads what scripts have set or queued since the last step and then empties the queues. Velocity
// changes are added directly, impulses are divided by the mass at once, and forces act over the
// length of the step.
void PhysicsWorld::Impl::PushForces() {
    for (auto& b : bodies) {
        Rigidbody& rb = *b->rb;
        btRigidBody& body = *b->body;
        if (!b->kinematic) {
            Vec3 v = rb.velocity_ + rb.velocityChange_;
            Vec3 w = rb.angularVelocity_ + rb.angularVelocityChange_;
            if (rb.freezeRotation) w = Vec3(0);
            body.setLinearVelocity(ToBt(v));
            body.setAngularVelocity(ToBt(w));
            body.applyCentralImpulse(ToBt(rb.linearImpulse_));
            body.applyTorqueImpulse(ToBt(rb.angularImpulse_));
            body.applyCentralForce(ToBt(rb.force_));
            body.applyTorque(ToBt(rb.torque_));
            // Includes queued velocity changes and impulses, but not forces and gravity, which
            // Bullet adds during the step.
            b->velocityBeforeStep = FromBt(body.getLinearVelocity());
        } else {
            b->velocityBeforeStep = rb.velocity_;
        }
        // Emptied for kinematic bodies too, or everything queued meanwhile would strike at once
        // when the body becomes dynamic.
        rb.force_ = rb.torque_ = rb.linearImpulse_ = rb.angularImpulse_ = Vec3(0);
        rb.velocityChange_ = rb.angularVelocityChange_ = Vec3(0);
    }
}

// Copies Bullet's result back to the Rigidbody and its Transform, then applies drag. It runs
// before the events, so handlers see the state after the step.
void PhysicsWorld::Impl::PostStep(float dt) {
    for (auto& b : bodies) {
        Rigidbody& rb = *b->rb;
        btRigidBody& body = *b->body;
        if (b->kinematic) {
            // The pose of a kinematic body is left to whoever moves the object; only the velocity
            // Bullet derived from that move is read back.
            rb.velocity_ = FromBt(body.getLinearVelocity());
            rb.angularVelocity_ = FromBt(body.getAngularVelocity());
            continue;
        }
        const btTransform& pose = body.getWorldTransform();
        const Quat q = glm::normalize(FromBt(pose.getRotation()));
        Transform& t = rb.transform();
        // The reverse of BodyFrame(): an unrotated frame at (5, 1, 0) with the centre of mass at
        // (0, 1, 0) puts the object at (5, 0, 0).
        t.SetPositionAndRotation(FromBt(pose.getOrigin()) - q * b->centerOfMass, q);
        // Without this SyncPoses() would take the step's own move for one made by a script.
        b->stamp = PoseStamp(t, nullptr);
        // Drag: the velocity loses drag × dt of itself per step (stable for any drag).
        const Vec3 v = FromBt(body.getLinearVelocity()) / (1 + std::max(rb.drag, 0.0f) * dt);
        // Dividing keeps the direction for any drag: a drag of 100 at 0.02 s divides by 3, whereas
        // multiplying by 1 - 2 = -1 would reverse the motion. Negative drag counts as 0.
        const Vec3 w =
            FromBt(body.getAngularVelocity()) / (1 + std::max(rb.angularDrag, 0.0f) * dt);
        body.setLinearVelocity(ToBt(v));
        body.setAngularVelocity(ToBt(w));
        rb.velocity_ = v;
        rb.angularVelocity_ = w;
        // Bullet worked out the bounds before it moved the body, and rays cast ahead of the next
        // step depend on them.
        world.updateSingleAabb(&body);
    }
    // Triggers on bodies follow their objects, which the bodies have just moved.
    for (auto& b : bodies)
        for (ColliderEntry* c : b->triggers) {
            c->object->setWorldTransform(ColliderPose(*c->collider));
            world.updateSingleAabb(c->object.get());
        }
}

// The order matters: shapes and poses must be current before the wheels probe the ground, and the
// wheels must have added their forces before PushForces() collects and clears them.
void PhysicsWorld::OnFixedStepEnd(Scene&, float dt) {
    Impl& w = *impl_;
    w.SyncStructure();
    w.BuildPending();
    w.DetectChanges();
    w.SyncPoses();

    // Wheels probe the ground from the poses the step starts with and add their forces.
    struct Carried {
        int wheels = 0;
        Vec3 acceleration{0};
    };
    // Two passes, so that each wheel is stepped with the full number of wheels on its body, and
    // with an acceleration worked out before any wheel has run its Step().
    std::unordered_map<const Rigidbody*, Carried> carried;
    std::vector<std::pair<WheelCollider*, Rigidbody*>> wheels;
    for (WheelCollider* wheel : w.wheels) {
        Rigidbody* body = wheel->attachedRigidbody();
        // A body this world does not hold counts as none; the wheel is still stepped, with null
        // and a count of 0.
        if (body && !w.bodyOf.count(body)) body = nullptr;
        wheels.emplace_back(wheel, body);
        if (!body) continue;
        Carried& c = carried[body];
        if (c.wheels++ == 0) c.acceleration = WheelCollider::ExpectedAcceleration(*this, *body);
    }
    for (auto [wheel, body] : wheels) {
        const Carried c = body ? carried[body] : Carried{};
        wheel->Step(*this, body, c.wheels, c.acceleration, dt);
    }

    w.PushForces();
    // With 0 as the maximum of substeps Bullet makes one step of exactly dt and carries no
    // leftover time over.
    w.world.stepSimulation(dt, 0, dt);
    w.PostStep(dt);
    // Last, so that a callback may add or remove components when the step no longer needs its
    // lists.
    w.DeliverEvents();
}

// ---- Events --------------------------------------------------------------------------

void PhysicsWorld::Impl::DeliverEvents() {
    // Collects the pairs Bullet found in this step, compares them with those of the last one to
    // find what began, lasts or ended, and then calls the handlers in scene order.
    std::map<PairKey, Overlap> nowOverlaps;
    std::map<PairKey, Touch> nowTouches;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (IsTriggerObject(o0) || IsTriggerObject(o1)) {
            for (int p = 0; p < points; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // Bullet also keeps points for shapes that are close but still apart; a positive
                // distance is such a gap and no overlap.
                if (pt.getDistance() > 0) continue;
                ColliderEntry* c0 = ColliderOf(o0, pt.m_index0);
                ColliderEntry* c1 = ColliderOf(o1, pt.m_index1);
                if (!c0 || !c1 || !c0->collider || !c1->collider) continue;
                // Sorting by sequence number gives a pair the same key whichever way round Bullet
                // lists it.
                if (c0->seq > c1->seq) std::swap(c0, c1);
                // try_emplace() keeps the first entry, so a pair with several points is still
                // reported once.
                nowOverlaps.try_emplace(
                    PairKey(c0->seq, c1->seq),
                    Overlap{c0->collider, c1->collider, c0->body ? c0->body->rb : nullptr,
                            c1->body ? c1->body->rb : nullptr});
            }
            continue;
        }
        // Contacts are counted per pair of bodies (or body and static collider).
        BodyEntry* b0 = BodyOf(o0);
        BodyEntry* b1 = BodyOf(o1);
        // The lookup with -1 is reached only for a static collider, whose object names its entry
        // directly, so the result is not null.
        const std::uint64_t e0 = b0 ? b0->seq : ColliderOf(o0, -1)->seq;
        const std::uint64_t e1 = b1 ? b1->seq : ColliderOf(o1, -1)->seq;
        const bool flip = e0 > e1;
        const PairKey key = flip ? PairKey(e1, e0) : PairKey(e0, e1);
        // At a gap of 0.005 m a new pair does not count as touching yet, while one that touched in
        // the last step still does.
        const bool wasTouching = touches.count(key) > 0;
        bool touching = wasTouching;
        for (int p = 0; p < points && !touching; ++p)
            touching = m->getContactPoint(p).getDistance() < kTouchDistance;
        if (!touching) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderEntry* c0 = ColliderOf(o0, first.m_index0);
        ColliderEntry* c1 = ColliderOf(o1, first.m_index1);
        if (!c0 || !c1 || !c0->collider || !c1->collider) continue;
        // Should several manifolds share a key, the first names the colliders and velocities and
        // the others only add their points.
        auto [it, fresh] = nowTouches.try_emplace(key);
        Touch& t = it->second;
        if (fresh) {
            t.a = flip ? c1->collider : c0->collider;
            t.b = flip ? c0->collider : c1->collider;
            BodyEntry* ba = flip ? b1 : b0;
            BodyEntry* bb = flip ? b0 : b1;
            t.bodyA = ba ? ba->rb : nullptr;
            t.bodyB = bb ? bb->rb : nullptr;
            t.velocityA = ba ? ba->velocityBeforeStep : Vec3(0);
            t.velocityB = bb ? bb->velocityBeforeStep : Vec3(0);
        }
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // Bullet's normal points from body 1 towards body 0.
            const Vec3 n = FromBt(pt.m_normalWorldOnB);
            const Vec3 at =
                (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            // In a flipped pair body 0 is the Touch's `b`, so the normal is negated to point
            // towards `a`.
            t.points.push_back({at, flip ? -n : n});
        }
    }

    // All events are gathered before the first call, with Refs to both sides, since a handler may
    // destroy what a later event names. `touch` points into nowTouches, which must therefore stay
    // as it is until the last call.
    struct Event {
        enum Type { Enter, Stay, Exit, Collision } type;
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        const Touch* touch = nullptr;
        std::vector<int> keyA, keyB;
    };
    std::vector<Event> events;
    auto add = [&](Event::Type type, const Ref<Collider>& a, const Ref<Collider>& b,
                   const Ref<Rigidbody>& ra, const Ref<Rigidbody>& rbB, const Touch* touch) {
        // A destroyed collider's pairs end without callbacks: there is nothing left to name.
        if (!a || !b) return;
        events.push_back({type, a, b, ra, rbB, touch, OrderKey(*scene, *a), OrderKey(*scene, *b)});
        Event& e = events.back();
        // The side that comes first in scene order is told first. The Touch keeps its own order,
        // so delivery has to work out which side is which.
        if (e.keyB < e.keyA) {
            std::swap(e.a, e.b);
            std::swap(e.bodyA, e.bodyB);
            std::swap(e.keyA, e.keyB);
        }
    };
    for (const auto& [key, o] : nowOverlaps)
        add(overlaps.count(key) ? Event::Stay : Event::Enter, o.a, o.b, o.bodyA, o.bodyB, nullptr);
    // A pair that is missing now has ended, whether the two moved apart or one of them was
    // disabled.
    for (const auto& [key, o] : overlaps)
        if (!nowOverlaps.count(key)) add(Event::Exit, o.a, o.b, o.bodyA, o.bodyB, nullptr);
    // Only the start of a contact is reported; lasting and ending contacts cause no call.
    for (const auto& [key, t] : nowTouches)
        if (!touches.count(key)) add(Event::Collision, t.a, t.b, t.bodyA, t.bodyB, &t);
    overlaps = std::move(nowOverlaps);
    // Keep only what the next step compares with; the points are not needed any more.
    std::map<PairKey, Touch> keep;
    // Copied and not moved, because the events still point into nowTouches.
    for (const auto& [key, t] : nowTouches)
        keep.emplace(key, Touch{t.a, t.b, t.bodyA, t.bodyB, {}, {}, {}});
    if (events.empty()) {
        touches = std::move(keep);
        return;
    }
    // For the same two components the events stay in the order they were added: Enter or Stay,
    // then Exit, then Collision.
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        if (x.keyA != y.keyA) return x.keyA < y.keyA;
        return x.keyB < y.keyB;
    });

    for (const Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? e.a.get() : e.b.get();
            Collider* other = side == 0 ? e.b.get() : e.a.get();
            Rigidbody* selfBody = side == 0 ? e.bodyA.get() : e.bodyB.get();
            // Checked for each side anew, since a handler called for the first side may have
            // destroyed either collider.
            if (!self || !other) break;
            switch (e.type) {
                case Event::Enter:
                    ForTargets(*self, selfBody, [&](Component& c) { c.OnTriggerEnter(*other); });
                    break;
                case Event::Stay:
                    ForTargets(*self, selfBody, [&](Component& c) { c.OnTriggerStay(*other); });
                    break;
                case Event::Exit:
                    ForTargets(*self, selfBody, [&](Component& c) { c.OnTriggerExit(*other); });
                    break;
                case Event::Collision: {
                    // Touch points were stored with normals towards its `a`.
                    const bool touchA = e.touch->a.get() == (side == 0 ? e.a.get() : e.b.get());
                    Contact contact;
                    contact.collider = other;
                    contact.gameObject = &other->gameObject();
                    contact.rigidbody = side == 0 ? e.bodyB.get() : e.bodyA.get();
                    for (const ContactPoint& p : e.touch->points)
                        contact.contacts.push_back({p.point, touchA ? p.normal : -p.normal});
                    // Seen from the receiving side: if `a` falls at (0, -5, 0) onto a static `b`,
                    // then `a` is given (0, -5, 0) and `b` is given (0, 5, 0).
                    contact.relativeVelocity = touchA ? e.touch->velocityA - e.touch->velocityB
                                                      : e.touch->velocityB - e.touch->velocityA;
                    ForTargets(*self, selfBody, [&](Component& c) { c.OnCollisionEnter(contact); });
                    break;
                }
            }
        }
    }
    touches = std::move(keep);
}

// ---- Queries -------------------------------------------------------------------------

namespace {
// Gathers the hits Bullet reports along a ray. The value addSingleResult() returns limits how far
// Bullet goes on looking, so a rejected hit returns the limit unchanged and has no effect on later
// ones.
struct RayCollector : btCollisionWorld::RayResultCallback {
    const btVector3 from;
    // The BodyEntry whose colliders the ray passes through, or null; it is only compared.
    const void* ignore;
    bool closestOnly;
    std::vector<std::tuple<float, Vec3, ColliderEntry*>> hits;
    // Must be set before the ray test, since each accepted hit needs the collider's pose.
    std::function<btTransform(const ColliderEntry&)> poseOf;

    RayCollector(const btVector3& f, const void* ig, bool closest)
        : from(f), ignore(ig), closestOnly(closest) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_collisionObject;
        // For a body Bullet puts the index of the compound child here, for a mesh that of the
        // triangle, which is why only bodies pass it on.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* c = ColliderOf(o, o->getUserIndex() == kBodyObject ? child : -1);
        if (!c || !c->collider || !c->shape) return m_closestHitFraction;
        if (ignore && c->body == ignore) return m_closestHitFraction;
        // A ray that starts inside a shape (a wheel probe inside the car body) passes it.
        if (StartsInside(*c->shape, poseOf(*c), from)) return m_closestHitFraction;
        // The normal is first brought into the object's axes, because the scale to be undone below
        // applies along those.
        const btMatrix3x3& basis = o->getWorldTransform().getBasis();
        btVector3 local =
            normalInWorldSpace ? basis.transpose() * r.m_hitNormalLocal : r.m_hitNormalLocal;
        // A scaled mesh reports the normal of its unscaled triangles.
        if (o->getCollisionShape()->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE)
            local = local / static_cast<const btScaledBvhTriangleMeshShape*>(o->getCollisionShape())
                                ->getLocalScaling();
        // Back to world axes. Dividing by the scale changes the length, so the normal is made unit
        // length when stored.
        const btVector3 n = basis * local;
        hits.emplace_back(r.m_hitFraction, FromBt(n.normalized()), c);
        // Lowering the limit makes Bullet pass over anything farther away. When all hits are
        // wanted it stays at its start value and nothing is cut off.
        if (closestOnly) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};
}  // namespace

// Returns the hits between two points, nearest first. Pending builds are done first, so a collider
// enabled a moment ago can be hit; one whose object a script has just moved is met at its old pose
// until the next step picks the move up.
std::vector<PhysicsWorld::Impl::RayHit> PhysicsWorld::Impl::CastRay(const Vec3& from,
                                                                    const Vec3& to,
                                                                    QueryTriggers triggers,
                                                                    const BodyEntry* ignore,
                                                                    bool closestOnly) {
    SyncStructure();
    BuildPending();
    RayCollector collector(ToBt(from), ignore, closestOnly);
    collector.poseOf = [this](const ColliderEntry& c) { return WorldPose(c); };
    collector.m_collisionFilterGroup = kSolidGroup;
    // Without the trigger bit in the mask Bullet skips trigger objects before they reach the
    // collector.
    collector.m_collisionFilterMask =
        triggers == QueryTriggers::Ignore ? (kAllGroups & ~kTriggerGroup) : kAllGroups;
    world.rayTest(ToBt(from), ToBt(to), collector);
    std::vector<RayHit> out;
    for (auto& [fraction, normal, c] : collector.hits) {
        // One hit per collider, its nearest (a mesh can be crossed several times).
        auto same = std::find_if(out.begin(), out.end(),
                                 [c = c](const RayHit& h) { return h.collider == c; });
        if (same == out.end())
            out.push_back({fraction, normal, c});
        else if (fraction < same->fraction)
            *same = {fraction, normal, c};
    }
    // Needed even with closestOnly: a farther hit found before the nearest one is still in the
    // list, and callers take the front.
    std::sort(out.begin(), out.end(), [](const RayHit& x, const RayHit& y) {
        if (x.fraction != y.fraction) return x.fraction < y.fraction;
        // Equal distances go by registration, so the answer does not depend on the order in which
        // Bullet visits objects.
        return x.collider->seq < y.collider->seq;
    });
    return out;
}

// Turns a fraction of the cast into metres and a world point: 0.25 of a 10 m cast is 2.5 m from
// the start.
RaycastHit PhysicsWorld::Impl::MakeHit(const RayHit& h, const Vec3& from, const Vec3& to) const {
    RaycastHit hit;
    hit.distance = h.fraction * math::Distance(from, to);
    hit.point = from + (to - from) * h.fraction;
    hit.normal = h.normal;
    hit.collider = h.collider->collider;
    hit.rigidbody = h.collider->body ? h.collider->body->rb : nullptr;
    return hit;
}

namespace {
// Works out where a ray ends, or returns false when it has no length: for a zero direction, or a
// maxDistance that is 0, negative or not a number, which the negated comparison catches as well.
// An infinite maxDistance is cut to kEndlessRay because Bullet needs a finite end point.
bool RayEnd(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& end) {
    const Vec3 dir = math::Normalize(direction);
    if (dir == Vec3(0) || !(maxDistance > 0)) return false;
    end = origin + dir * std::min(maxDistance, kEndlessRay);
    return true;
}
}  // namespace

// `hit` is written only on success; otherwise the caller's value stays as it was.
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, QueryTriggers triggers) {
    Vec3 end;
    if (!RayEnd(origin, direction, maxDistance, end)) return false;
    auto hits = impl_->CastRay(origin, end, triggers, nullptr, true);
    if (hits.empty()) return false;
    hit = impl_->MakeHit(hits.front(), origin, end);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, QueryTriggers triggers) {
    Vec3 end;
    if (!RayEnd(origin, direction, maxDistance, end)) return {};
    std::vector<RaycastHit> out;
    for (const auto& h : impl_->CastRay(origin, end, triggers, nullptr, false))
        out.push_back(impl_->MakeHit(h, origin, end));
    return out;
}

bool PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit,
                            QueryTriggers triggers) {
    // A segment of no length hits nothing. The end point is used as given, without the limit that
    // RayEnd() puts on rays.
    if (from == to) return false;
    auto hits = impl_->CastRay(from, to, triggers, nullptr, true);
    if (hits.empty()) return false;
    hit = impl_->MakeHit(hits.front(), from, to);
    return true;
}

// Finds the nearest solid surface for a wheel, leaving out triggers and all colliders of `ignore`,
// so that a wheel does not stand on its own vehicle. If `ignore` is null or not registered here,
// nothing is left out.
bool PhysicsWorld::ProbeGround(const Vec3& origin, const Vec3& direction, float maxDistance,
                               const Rigidbody* ignore, RaycastHit& hit) {
    Vec3 end;
    if (!RayEnd(origin, direction, maxDistance, end)) return false;
    const BodyEntry* skip = nullptr;
    if (ignore)
        if (auto it = impl_->bodyOf.find(ignore); it != impl_->bodyOf.end()) skip = it->second;
    auto hits = impl_->CastRay(origin, end, QueryTriggers::Ignore, skip, true);
    if (hits.empty()) return false;
    hit = impl_->MakeHit(hits.front(), origin, end);
    return true;
}
