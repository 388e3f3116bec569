/*
 * Forwards ray queries and gravity to the PhysicsWorld of the scene that EngineCall::scene()
 * reports, looked up afresh on each call. Without a scene the queries report no hit, and
 * SetGravity() does nothing. The RaycastHit accessors read through the hit's collider pointer, so
 * a hit must not be kept longer than that collider exists.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
// Queries go to the world of the scene being called into: during a scene change, the
// incoming scene's set-up sees its own colliders, not those of the scene still on screen.
PhysicsWorld* CurrentWorld() {
    Scene* scene = EngineCall::scene();
    return scene ? &scene->Service<PhysicsWorld>() : nullptr;
}
// tag() returns a reference, so the empty answer needs a string that outlives the call.
const std::string kNoTag;
}  // namespace

GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

const std::string& RaycastHit::tag() const {
    return collider ? collider->gameObject().tag : kNoTag;
}

bool RaycastHit::isTrigger() const {
    return collider && collider->isTrigger;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      QueryTriggers triggers) {
    PhysicsWorld* world = CurrentWorld();
    return world && world->Raycast(origin, direction, hit, maxDistance, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, QueryTriggers triggers) {
    PhysicsWorld* world = CurrentWorld();
    if (!world) return {};
    return world->RaycastAll(origin, direction, maxDistance, triggers);
}

bool Physics::Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, QueryTriggers triggers) {
    PhysicsWorld* world = CurrentWorld();
    return world && world->Linecast(from, to, hit, triggers);
}

Vec3 Physics::gravity() {
    PhysicsWorld* world = CurrentWorld();
    // The same value a new world starts with, so callers get a usable gravity without a scene.
    return world ? world->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vec3& g) {
    if (PhysicsWorld* world = CurrentWorld()) world->SetGravity(g);
}
