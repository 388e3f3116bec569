#pragma once
// Ray and line tests, contact records and the gravity of the current scene.
//
// Units are SI throughout: metres, seconds, kilograms, newtons, radians per second.

#include <cmath>
#include <string>
#include <vector>

#include "platform/math/Math.h"

class Collider;
class GameObject;
class Rigidbody;

/// How a value passed to AddForce / AddTorque is applied at the next physics step.
enum class ForceMode {
    Force,           ///< N (or N·m): scaled by the step length and the mass
    Acceleration,    ///< m/s² (or rad/s²): scaled by the step length, independent of the mass
    Impulse,         ///< N·s (or N·m·s): a change of momentum, scaled by the mass
    VelocityChange,  ///< m/s (or rad/s): a change of velocity, independent of the mass
};

/// Whether ray and line tests hit trigger volumes.
enum class QueryTriggers { Collide, Ignore };

/// One hit of a ray or line test.
struct RaycastHit {
    float distance = 0;  ///< m from the ray origin
    Vec3 point{0};       ///< world
    Vec3 normal{0};      ///< world, unit, facing the ray origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< the collider's rigid body, null for static colliders

    /// The object the hit collider sits on (null when nothing was hit).
    GameObject* gameObject() const;
    /// Tag of the hit collider's object ("" when nothing was hit).
    const std::string& tag() const;
    bool isTrigger() const;
};

struct ContactPoint {
    Vec3 point{0};   ///< world
    Vec3 normal{0};  ///< world, unit, pointing from the other object towards this one
};

/// What OnCollisionEnter receives: the other side of a new contact.
struct Contact {
    Collider* collider = nullptr;      ///< the other collider
    GameObject* gameObject = nullptr;  ///< the other collider's object
    Rigidbody* rigidbody = nullptr;    ///< the other rigid body, null for static colliders
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity{0};  ///< m/s, this body's velocity minus the other's, before the impact
};

/// Queries on the physics world of the scene being called into (EngineCall::scene()). With no
/// running scene they hit nothing.
struct Physics {
    /// Closest hit along the ray within maxDistance (m). `direction` need not be unit length.
    /// A ray that starts inside a collider does not hit that collider.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = INFINITY,
                        QueryTriggers triggers = QueryTriggers::Collide);
    /// Every hit along the ray, one per collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = INFINITY,
                                              QueryTriggers triggers = QueryTriggers::Collide);
    /// Closest hit on the segment from `from` to `to`.
    static bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit,
                         QueryTriggers triggers = QueryTriggers::Collide);
    /// m/s², (0, -9.81, 0) unless changed.
    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
};
