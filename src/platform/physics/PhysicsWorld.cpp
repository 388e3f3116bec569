#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <unordered_map>

#include "platform/physics/WheelCollider.h"
#include "platform/physics/WorldInternals.h"

using namespace physics_detail;

// ---- Membership -------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Add(Rigidbody& body) {
    if (impl_->bodyOf.count(&body)) return;
    auto entry = std::make_unique<BodyEntry>();
    entry->rb = &body;
    entry->seq = impl_->nextSeq++;
    impl_->bodyOf[&body] = entry.get();
    impl_->bodies.push_back(std::move(entry));
    impl_->structureDirty = true;
}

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

void PhysicsWorld::Add(WheelCollider& wheel) {
    if (std::find(impl_->wheels.begin(), impl_->wheels.end(), &wheel) == impl_->wheels.end())
        impl_->wheels.push_back(&wheel);
}

void PhysicsWorld::Remove(WheelCollider& wheel) {
    std::erase(impl_->wheels, &wheel);
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    impl_->gravity = g;
    for (auto& b : impl_->bodies)
        if (b->rb && b->body) impl_->ApplyMassProperties(*b);
}

Vec3 PhysicsWorld::ComputedInertia(const Rigidbody& body) {
    impl_->SyncStructure();
    impl_->BuildPending();
    auto it = impl_->bodyOf.find(&body);
    if (it == impl_->bodyOf.end()) return Vec3(0.1f * std::max(body.mass, 1e-4f));
    return it->second->computedInertia;
}

// ---- The step ------------------------------------------------------------------------

void PhysicsWorld::Impl::DetectChanges() {
    for (auto& c : colliders) {
        if (c->needsBuild) continue;
        if (!(KeyOf(*c) == c->key)) {
            c->needsBuild = buildPending = true;
            continue;
        }
        if (!c->shape) continue;
        const Transform& t = c->collider->transform();
        if (c->solidChild()) {
            const std::uint64_t stamp = PoseStamp(t, &c->body->rb->transform());
            if (stamp == c->stamp) continue;
            if (Abs(t.lossyScale()) != c->scale) {
                c->needsBuild = buildPending = true;
                continue;
            }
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
            world.updateSingleAabb(c->object.get());
            c->stamp = stamp;
        } else if (Abs(t.lossyScale()) != c->scale) {
            c->needsBuild = buildPending = true;
        }
    }
    for (auto& b : bodies) {
        if (b->needsBuild) continue;
        const Rigidbody& rb = *b->rb;
        if (rb.isKinematic != b->kinematic || rb.centerOfMass() != b->centerOfMass) {
            b->needsBuild = buildPending = true;
        } else if (rb.mass != b->mass || rb.inertiaTensor_ != b->inertiaSet ||
                   rb.freezeRotation != b->freezeRotation || rb.useGravity != b->useGravity) {
            ApplyMassProperties(*b);
        }
    }
    BuildPending();
}

void PhysicsWorld::Impl::SyncPoses() {
    for (auto& b : bodies) {
        Rigidbody& rb = *b->rb;
        btRigidBody& body = *b->body;
        // A script moved the object (a reset, a turn): the body follows. A kinematic body
        // gets its velocity from the move.
        const std::uint64_t stamp = PoseStamp(rb.transform(), nullptr);
        if (stamp != b->stamp) {
            body.setWorldTransform(BodyFrame(rb));
            if (!b->kinematic) body.setInterpolationWorldTransform(body.getWorldTransform());
            body.updateInertiaTensor();
            world.updateSingleAabb(&body);
            b->stamp = stamp;
        }
    }
}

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
            b->velocityBeforeStep = FromBt(body.getLinearVelocity());
        } else {
            b->velocityBeforeStep = rb.velocity_;
        }
        rb.force_ = rb.torque_ = rb.linearImpulse_ = rb.angularImpulse_ = Vec3(0);
        rb.velocityChange_ = rb.angularVelocityChange_ = Vec3(0);
    }
}

void PhysicsWorld::Impl::PostStep(float dt) {
    for (auto& b : bodies) {
        Rigidbody& rb = *b->rb;
        btRigidBody& body = *b->body;
        if (b->kinematic) {
            rb.velocity_ = FromBt(body.getLinearVelocity());
            rb.angularVelocity_ = FromBt(body.getAngularVelocity());
            continue;
        }
        const btTransform& pose = body.getWorldTransform();
        const Quat q = glm::normalize(FromBt(pose.getRotation()));
        Transform& t = rb.transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()) - q * b->centerOfMass, q);
        b->stamp = PoseStamp(t, nullptr);
        // Drag: the velocity loses drag × dt of itself per step (stable for any drag).
        const Vec3 v = FromBt(body.getLinearVelocity()) / (1 + std::max(rb.drag, 0.0f) * dt);
        const Vec3 w =
            FromBt(body.getAngularVelocity()) / (1 + std::max(rb.angularDrag, 0.0f) * dt);
        body.setLinearVelocity(ToBt(v));
        body.setAngularVelocity(ToBt(w));
        rb.velocity_ = v;
        rb.angularVelocity_ = w;
        world.updateSingleAabb(&body);
    }
    // Triggers on bodies follow their objects, which the bodies have just moved.
    for (auto& b : bodies)
        for (ColliderEntry* c : b->triggers) {
            c->object->setWorldTransform(ColliderPose(*c->collider));
            world.updateSingleAabb(c->object.get());
        }
}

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
    std::unordered_map<const Rigidbody*, Carried> carried;
    std::vector<std::pair<WheelCollider*, Rigidbody*>> wheels;
    for (WheelCollider* wheel : w.wheels) {
        Rigidbody* body = wheel->attachedRigidbody();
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
    w.world.stepSimulation(dt, 0, dt);
    w.PostStep(dt);
    w.DeliverEvents();
}
