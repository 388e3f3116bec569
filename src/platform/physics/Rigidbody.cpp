/*
 * Holds a body's settings, velocities and pending pushes as plain numbers for the physics world to
 * use at its next step. Enabling joins the world and disabling or destroying leaves it. Between
 * those, the push methods add to sums kept in world axes: forces, impulses and velocity changes,
 * each with a turning counterpart. Reading the inertia can call back into the world when no value
 * was set by hand.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/PhysicsWorld.h"

KORAVEN_COMPONENT(Rigidbody);

void Rigidbody::Describe(TypeInfo& t) {
    t.Field("mass", &Rigidbody::mass, FieldRange{.min = 0.0, .aboveMin = true});
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("freezeRotation", &Rigidbody::freezeRotation);
    t.Field("centerOfMass", &Rigidbody::centerOfMass_);
    // Binds the raw field, so 0 here means computed and is not the value inertiaTensor() returns.
    t.Field("inertiaTensor", &Rigidbody::inertiaTensor_);
}

void Rigidbody::SetVelocity(const Vec3& v) {
    velocity_ = v;
}
void Rigidbody::SetAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    // velocity_ belongs to the centre of mass, so the arm starts there and not at the object's
    // origin. Turning at (0, 2, 0) rad/s, a point 3 m along +Z gains 6 m/s along +X.
    return velocity_ + math::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
    centerOfMass_ = local;
}

Vec3 Rigidbody::worldCenterOfMass() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * centerOfMass_;
}

Vec3 Rigidbody::inertiaTensor() const {
    // Exactly zero stands for unset, so setting zero returns the body to the computed inertia.
    if (inertiaTensor_ != Vec3(0)) return inertiaTensor_;
    return scene().Service<PhysicsWorld>().ComputedInertia(*this);
}

void Rigidbody::SetInertiaTensor(const Vec3& diagonal) {
    inertiaTensor_ = diagonal;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            // Mass plays no part, so this becomes a speed change at once: 10 m/s² over a 0.02 s
            // step adds 0.2 m/s.
            velocityChange_ += force * Time::fixedDeltaTime();
            break;
        case ForceMode::Impulse:
            linearImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += force;
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    const Vec3 arm = worldPoint - worldCenterOfMass();
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            torque_ += math::Cross(arm, force);
            break;
        case ForceMode::Acceleration:
            // Scaled by mass into a real force, since the turn it causes must still depend on the
            // inertia. With 2 kg, 3 m/s² at right angles to a 1 m arm gives 6 N and 6 N·m.
            force_ += force * mass;
            torque_ += math::Cross(arm, force * mass);
            break;
        case ForceMode::Impulse:
            linearImpulse_ += force;
            angularImpulse_ += math::Cross(arm, force);
            break;
        case ForceMode::VelocityChange:
            linearImpulse_ += force * mass;
            angularImpulse_ += math::Cross(arm, force * mass);
            break;
    }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        case ForceMode::Acceleration:
            angularVelocityChange_ += torque * Time::fixedDeltaTime();
            break;
        case ForceMode::Impulse:
            angularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            angularVelocityChange_ += torque;
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
    AddForce(transform().rotation() * force, mode);
}

void Rigidbody::SetMass(float kg) {
    mass = kg;
}

void Rigidbody::OnEnable() {
    scene().Service<PhysicsWorld>().Add(*this);
}

void Rigidbody::OnDisable() {
    // Looks the world up without relying on it being there; with no world there is nothing to
    // leave.
    if (auto* world = scene().FindService<PhysicsWorld>()) world->Remove(*this);
}

void Rigidbody::OnDestroy() {
    OnDisable();
}
