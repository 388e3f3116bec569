// Bullet objects kept in step with the scene's rigid bodies and colliders: which
// collider belongs to which body, compound shapes, static and trigger objects, and the
// mass, centre of mass and inertia each body gets.

#include <algorithm>

#include "platform/core/MeshFilter.h"
#include "platform/physics/WorldInternals.h"

using namespace physics_detail;

// Brings the entries in line with the components after a membership change: drops dead colliders,
// then dead bodies, then finds each collider's owner again. It only marks what must be rebuilt;
// BuildPending does the building. Colliders go first, while the body entries they point to still
// exist.
void PhysicsWorld::Impl::SyncStructure() {
    if (!structureDirty) return;
    structureDirty = false;
    buildPending = true;

    for (auto& c : colliders) {
        // A null collider marks an entry whose component has left. Its Bullet objects must leave
        // the world before the entry is erased.
        if (c->collider) continue;
        // The body's compound may still hold this collider's shape, so the body leaves the world
        // now and gets a new compound later.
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
        // Cuts the links before the body entry is erased, or the owner check below would follow a
        // dead pointer.
        for (auto& c : colliders)
            if (c->body == b.get()) {
                c->body = nullptr;
                c->needsBuild = true;
            }
    }
    std::erase_if(bodies, [](const auto& b) { return b->rb == nullptr; });

    for (auto& c : colliders) {
        BodyEntry* owner = nullptr;
        if (Rigidbody* rb = c->collider->attachedRigidbody()) {
            auto it = bodyOf.find(rb);
            // A rigid body with no entry in this world does not count as an owner; the collider is
            // then treated as having no body.
            if (it != bodyOf.end()) owner = it->second;
        }
        if (owner == c->body) continue;
        // Both the old and the new owner need a new compound, one without this collider and one
        // with it.
        if (c->body) c->body->needsBuild = true;
        if (owner) owner->needsBuild = true;
        c->body = owner;
        c->needsBuild = true;
    }
}

// Rebuilds everything marked, in a fixed order: affected bodies leave the world, shapes are made,
// then bodies are assembled from those shapes.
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
    // The large triangle meshes to build (a track's road, walls and ground) are made side
    // by side first: each takes milliseconds, and the same arrays always make the same
    // tree, whichever thread makes it.
    std::vector<const Mesh*> meshes;
    for (auto& c : colliders)
        if (c->needsBuild && c->kind == Kind::Mesh && c->collider)
            if (const auto* filter = c->collider->GetComponent<MeshFilter>();
                filter && filter->mesh)
                meshes.push_back(filter->mesh.get());
    // Not read again below, but it shares ownership of the built meshes, which keeps them alive
    // while BuildShape runs.
    const std::vector<std::shared_ptr<MeshShape>> prebuilt = PrebuildMeshes(meshes);
    for (auto& c : colliders) {
        if (!c->needsBuild) continue;
        c->needsBuild = false;
        if (c->object) world.removeCollisionObject(c->object.get());
        BuildShape(*c);
        // A solid collider on a body lives inside that body's compound, so an object of its own
        // would collide twice. Triggers and colliders without a body get their own object.
        if (c->solidChild() || !c->shape)
            c->object.reset();
        else
            PlaceOwnObject(*c);
    }
    // Last, because a compound takes the shapes and volumes made in the loop above.
    for (auto& b : bodies)
        if (b->needsBuild) BuildBody(*b);
}

// Prefers the pose Bullet holds, which can differ from the transform during a step: first the
// compound child's, then the own object's. The transform serves only when neither exists.
btTransform PhysicsWorld::Impl::WorldPose(const ColliderEntry& c) const {
    if (c.solidChild() && c.body->inWorld && c.childIndex >= 0)
        return c.body->body->getWorldTransform() *
               c.body->compound->getChildTransform(c.childIndex);
    if (c.object) return c.object->getWorldTransform();
    return ColliderPose(*c.collider);
}

void PhysicsWorld::Impl::PlaceOwnObject(ColliderEntry& c) {
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape);
    o.setUserPointer(&c);
    o.setUserIndex(kColliderObject);
    int flags =
        c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Overlaps are still found, but nothing is pushed.
    if (c.key.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.kind == Kind::Mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    o.setCollisionFlags(flags);
    // Static shapes sleep, so Bullet does not refresh their bounds every step; triggers on
    // bodies stay awake because they move and must meet sleeping static triggers.
    o.forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Set before the object is added, because Bullet takes its bounds from this pose on adding and
    // does not refresh those of a sleeping object.
    o.setWorldTransform(ColliderPose(*c.collider));
    c.stamp = PoseStamp(c.collider->transform(), nullptr);
    world.addCollisionObject(&o, c.key.trigger ? kTriggerGroup : kSolidGroup, kAllGroups);
}

// Pose of a collider within its body's compound. Bullet puts a body's origin at its centre of
// mass, so that offset is subtracted: a collider 1 m above the object's origin, with the centre of
// mass at 0.25 m, sits at 0.75 m.
btTransform PhysicsWorld::Impl::ChildPose(const ColliderEntry& c, const BodyEntry& b) const {
    const Transform& t = b.rb->transform();
    const btTransform objectPose(ToBt(t.rotation()), ToBt(t.position()));
    btTransform local = objectPose.inverse() * ColliderPose(*c.collider);
    local.setOrigin(local.getOrigin() - ToBt(b.rb->centerOfMass()));
    return local;
}

// Assembles the body from its colliders' current shapes and adds it to the world. The body must be
// out of the world on entry, as BuildPending ensures, because the compound it points to is
// replaced here. An existing Bullet body is reused.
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
        // Children are added in the order of solids, so the index fits both lists; WorldPose and
        // ComputeInertia find the child by it.
        c.childIndex = static_cast<int>(i);
        c.stamp = PoseStamp(c.collider->transform(), bodyTransform);
    }
    btCollisionShape* shape =
        b.solids.empty() ? static_cast<btCollisionShape*>(&emptyShape) : b.compound.get();
    if (!b.body) {
        // The mass of 1 is a placeholder until ApplyMassProperties runs below.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
    } else {
        b.body->setCollisionShape(shape);
    }
    btRigidBody& body = *b.body;
    body.setUserPointer(&b);
    body.setUserIndex(kBodyObject);
    // Without this flag, adding the body would overwrite its own gravity with the world's, and
    // useGravity would be lost.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setDamping(0, 0);
    b.kinematic = rb.isKinematic;
    // Both flags are cleared first, since a reused body may have stopped being kinematic or gained
    // its first solid collider.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    // Needs the solids, the compound and the kinematic state set above.
    ApplyMassProperties(b);
    const btTransform pose = BodyFrame(rb);
    body.setWorldTransform(pose);
    // Bullet derives a kinematic body's speed from this earlier pose, so a stale one would look
    // like a sudden move.
    body.setInterpolationWorldTransform(pose);
    body.forceActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&body, kSolidGroup, kAllGroups);
    body.setLinearVelocity(ToBt(rb.velocity_));
    body.setAngularVelocity(ToBt(rb.angularVelocity_));
    // The world inertia depends on the rotation, which was not yet set when ApplyMassProperties
    // updated it.
    body.updateInertiaTensor();
    b.inWorld = true;
    b.stamp = PoseStamp(rb.transform(), nullptr);
}

// Splits the mass among the solid colliders by volume, as if all had one density, and sums their
// inertias about the centre of mass. Only the diagonal is kept.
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
            // Diagonal of the shape's inertia turned into body axes; a quarter turn about Y swaps
            // its X and Z values.
            for (int j = 0; j < 3; ++j) turned += r[k][j] * r[k][j] * own[j];
            // Parallel axis rule: the squared distance from axis k. A 3 kg share 2 m along Z adds
            // 12 to X and Y and nothing to Z.
            const float offset = d.length2() - d[k] * d[k];
            inertia[k] += turned + share * offset;
        }
    }
    return inertia;
}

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
        // Setting a mass of 0 makes Bullet mark the body static, so that mark is removed to leave
        // it purely kinematic.
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    } else {
        // The floors matter because Bullet reads zero mass as static and zero inertia as unable to
        // turn about that axis.
        body.setMassProps(std::max(rb.mass, 1e-4f), ToBt(glm::max(inertia, Vec3(1e-6f))));
    }
    body.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
    body.setGravity(rb.useGravity && !b.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    body.updateInertiaTensor();
}
