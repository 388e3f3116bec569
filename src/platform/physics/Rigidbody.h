#pragma once
// A simulated body. The colliders on its object and on descendants without a rigid body
// of their own form its shape. The physics world moves the object's transform after each
// step; a script that moves the transform moves the body.

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"

class Rigidbody final : public Component {
public:
    float mass = 1;             ///< kg
    float drag = 0;             ///< 1/s, linear velocity damping
    float angularDrag = 0.05f;  ///< 1/s, angular velocity damping
    bool useGravity = true;
    bool isKinematic = false;     ///< moved only by its transform, pushes others, feels nothing
    bool freezeRotation = false;  ///< collisions and torques do not turn it

    /// m/s, world.
    Vec3 velocity() const { return velocity_; }
    void SetVelocity(const Vec3& v);
    /// rad/s, world.
    Vec3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vec3& w);
    /// m/s: velocity of a world point moving with the body (v + ω × r).
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    /// m, in the object's local axes (unscaled). The body turns about this point.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vec3& local);
    /// m, world.
    Vec3 worldCenterOfMass() const;

    /// kg·m², the diagonal of the inertia tensor in the object's local axes about the centre
    /// of mass. Computed from the colliders and the mass until set.
    Vec3 inertiaTensor() const;
    void SetInertiaTensor(const Vec3& diagonal);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// A force at a world point: pushes and, off the centre of mass, turns the body.
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// A force given in the object's local axes.
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void SetMass(float kg);

    static void Describe(TypeInfo& t);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class WheelCollider;

    Vec3 centerOfMass_{0};
    Vec3 inertiaTensor_{0};  ///< 0: computed from the shapes
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
    // Accumulated until the next step, in world axes.
    Vec3 force_{0};           ///< N
    Vec3 torque_{0};          ///< N·m
    Vec3 linearImpulse_{0};   ///< N·s
    Vec3 angularImpulse_{0};  ///< N·m·s
    Vec3 velocityChange_{0};
    Vec3 angularVelocityChange_{0};
};
