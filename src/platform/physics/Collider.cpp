/*
 * Registers the four collider components and keeps them known to the physics world of their scene:
 * enabling one adds it, disabling or destroying one removes it. No shape is made here; the world
 * reads the fields when it builds and calls attachedRigidbody() to find the owning body.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

KORAVEN_COMPONENT(BoxCollider);
KORAVEN_COMPONENT(SphereCollider);
KORAVEN_COMPONENT(CapsuleCollider);
KORAVEN_COMPONENT(MeshCollider);

Rigidbody* Collider::attachedRigidbody() const {
    // The nearest enabled body on this object or an ancestor; a disabled body does not
    // claim the colliders under it.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (Rigidbody* body : o->GetComponents<Rigidbody>())
            if (body->enabled()) return body;
    return nullptr;
}

void Collider::OnEnable() {
    scene().Service<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    // A scene without a physics world is accepted here: there is then nothing to leave.
    if (auto* world = scene().FindService<PhysicsWorld>()) world->Remove(*this);
}

void Collider::OnDestroy() {
    // May follow an earlier OnDisable(), since Remove() returns early for a collider it no longer
    // holds.
    OnDisable();
}

void Collider::DescribeBase(TypeInfo& t) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("center", &Collider::center);
}

void BoxCollider::Describe(TypeInfo& t) {
    DescribeBase(t);
    t.Field("size", &BoxCollider::size);
}

void SphereCollider::Describe(TypeInfo& t) {
    DescribeBase(t);
    t.Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Describe(TypeInfo& t) {
    DescribeBase(t);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Describe(TypeInfo& t) {
    DescribeBase(t);
}
