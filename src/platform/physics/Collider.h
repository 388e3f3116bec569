#pragma once
// Collision shapes. A collider belongs to the nearest rigid body on its object or an
// ancestor; without one it is static. Triggers never push: they only report overlaps
// through OnTriggerEnter / Stay / Exit.

#include "platform/core/Component.h"
#include "platform/math/Math.h"

class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0};  ///< m, in the object's local axes

    /// The rigid body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    static void DescribeBase(TypeInfo& t);
};

class BoxCollider final : public Collider {
public:
    Vec3 size{1};  ///< m, full extents in local axes (scaled by the object's scale)

    static void Describe(TypeInfo& t);
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  ///< m (scaled by the largest scale component)

    static void Describe(TypeInfo& t);
};

/// A cylinder with hemispherical ends along one local axis.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;  ///< m
    float height = 2;     ///< m, end to end including the caps
    int direction = 1;    ///< axis: 0 X, 1 Y, 2 Z

    static void Describe(TypeInfo& t);
};

/// Static triangle mesh taken from the MeshFilter on the same object. Identical meshes
/// share one collision structure. Ray tests hit both faces of its triangles.
class MeshCollider final : public Collider {
public:
    static void Describe(TypeInfo& t);
};
