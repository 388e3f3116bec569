#pragma once
// The physics world of one scene: a Bullet world built from the scene's rigid bodies and
// colliders. Each fixed step it takes the poses scripts gave the transforms, runs the
// wheels, steps once by exactly the fixed step, writes the new poses back, then delivers
// trigger and collision callbacks sorted by object order.
//
// Trigger callbacks come once per step for each overlapping pair of colliders (at least
// one a trigger, not both static), to the components of each collider's object and, when
// different, of its rigid body's object; only active, enabled components are called. A
// collider that is disabled or whose object is deactivated ends its overlaps: at the next
// step the other side receives OnTriggerExit (an inactive object receives nothing). A
// destroyed collider's overlaps end with no call on either side, since nothing is left to
// name as the other collider.
// Collision enter comes once when two bodies (or a body and a static collider) start
// touching, however many of their colliders touch.

#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

class Collider;
class Rigidbody;
class WheelCollider;

class PhysicsWorld final : public SceneService {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void OnFixedStepEnd(Scene& scene, float dt) override;

    /// See Physics::Raycast; for this world.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = INFINITY, QueryTriggers triggers = QueryTriggers::Collide);
    /// Every hit, one per collider, sorted by distance (nearest first).
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = INFINITY,
                                       QueryTriggers triggers = QueryTriggers::Collide);
    bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit,
                  QueryTriggers triggers = QueryTriggers::Collide);

    /// Closest hit that is not a trigger and not one of `ignore`'s colliders (wheel probes).
    bool ProbeGround(const Vec3& origin, const Vec3& direction, float maxDistance,
                     const Rigidbody* ignore, RaycastHit& hit);

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);

    // Membership, called by the components when they are enabled, disabled or destroyed.
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(WheelCollider& wheel);
    void Remove(WheelCollider& wheel);

    /// kg·m², the diagonal inertia a body gets from its colliders, mass and centre of mass.
    Vec3 ComputedInertia(const Rigidbody& body);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Vec3 gravity_{0, -9.81f, 0};
};
