// Ray and line tests against the world's colliders (triggers included unless told not to).

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <tuple>

#include "platform/physics/WorldInternals.h"

using namespace physics_detail;

namespace {

constexpr float kEndlessRay = 100000.0f;  // m: an "infinite" ray stops here

/// Whether a point lies inside a box, sphere or capsule at that pose.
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
            q[axis] -= btClamped(q[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
            return q.length() < capsule.getRadius();
        }
        default:
            return false;
    }
}

/// The collider a ray result lands on, or null when the hit does not count: an object
/// without a collider, the ignored body, a hit `skip(collider)` drops, or a shape the ray
/// starts inside (a wheel probe inside the car body passes it). The cheap tests go first.
template <class PoseOf, class Skip>
ColliderEntry* AcceptHit(const btCollisionWorld::LocalRayResult& r, const btVector3& from,
                         const void* ignore, const PoseOf& poseOf, Skip skip) {
    const btCollisionObject* o = r.m_collisionObject;
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* c = ColliderOf(o, o->getUserIndex() == kBodyObject ? child : -1);
    if (!c || !c->collider || !c->shape) return nullptr;
    if (ignore && c->body == ignore) return nullptr;
    if (skip(*c)) return nullptr;
    if (StartsInside(*c->shape, poseOf(*c), from)) return nullptr;
    return c;
}

/// A ray result's normal in world space, of unit length.
Vec3 HitNormal(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    const btCollisionObject* o = r.m_collisionObject;
    const btMatrix3x3& basis = o->getWorldTransform().getBasis();
    btVector3 local =
        normalInWorldSpace ? basis.transpose() * r.m_hitNormalLocal : r.m_hitNormalLocal;
    // A scaled mesh reports the normal of its unscaled triangles.
    if (o->getCollisionShape()->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE)
        local = local / static_cast<const btScaledBvhTriangleMeshShape*>(o->getCollisionShape())
                            ->getLocalScaling();
    return FromBt((basis * local).normalized());
}

/// Every hit along the ray (or, with `closestOnly`, the ones that came nearer than all
/// before), for the caller to sort.
template <class PoseOf>
struct RayCollector : btCollisionWorld::RayResultCallback {
    const btVector3 from;
    const void* ignore;
    bool closestOnly;
    PoseOf poseOf;
    std::vector<std::tuple<float, Vec3, ColliderEntry*>> hits;

    RayCollector(const btVector3& f, const void* ig, bool closest, PoseOf pose)
        : from(f), ignore(ig), closestOnly(closest), poseOf(pose) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        ColliderEntry* c =
            AcceptHit(r, from, ignore, poseOf, [](const ColliderEntry&) { return false; });
        if (!c) return m_closestHitFraction;
        hits.emplace_back(r.m_hitFraction, HitNormal(r, normalInWorldSpace), c);
        if (closestOnly) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

/// The nearest hit only, kept in place: no list, no sort, no allocation. Bullet skips
/// whatever lies beyond the nearest hit so far. Among hits at the same distance the
/// collider made first wins, as it does for the general ray test.
template <class PoseOf>
struct ClosestCollector : btCollisionWorld::RayResultCallback {
    const btVector3 from;
    const void* ignore;
    PoseOf poseOf;
    float fraction = 2.0f;
    Vec3 normal{0};
    ColliderEntry* hit = nullptr;

    ClosestCollector(const btVector3& f, const void* ig, PoseOf pose)
        : from(f), ignore(ig), poseOf(pose) {}

    // The ignored body is left out before any narrow-phase work: a wheel's probe starts
    // next to its own car, whose shapes it would otherwise cast against every step.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !ignore || BodyOf(o) != ignore;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const float at = r.m_hitFraction;
        ColliderEntry* c = AcceptHit(r, from, ignore, poseOf, [&](const ColliderEntry& e) {
            return hit && (at > fraction || (at == fraction && e.seq >= hit->seq));
        });
        if (!c) return m_closestHitFraction;
        normal = HitNormal(r, normalInWorldSpace);
        fraction = at;
        hit = c;
        m_closestHitFraction = at;
        return m_closestHitFraction;
    }
};

bool RayEnd(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& end) {
    const Vec3 dir = math::Normalize(direction);
    if (dir == Vec3(0) || !(maxDistance > 0)) return false;
    end = origin + dir * std::min(maxDistance, kEndlessRay);
    return true;
}

}  // namespace

std::vector<PhysicsWorld::Impl::RayHit> PhysicsWorld::Impl::CastRay(const Vec3& from,
                                                                    const Vec3& to,
                                                                    QueryTriggers triggers,
                                                                    const BodyEntry* ignore,
                                                                    bool closestOnly) {
    SyncStructure();
    BuildPending();
    RayCollector collector(ToBt(from), ignore, closestOnly,
                           [this](const ColliderEntry& c) { return WorldPose(c); });
    collector.m_collisionFilterGroup = kSolidGroup;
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
    std::sort(out.begin(), out.end(), [](const RayHit& x, const RayHit& y) {
        if (x.fraction != y.fraction) return x.fraction < y.fraction;
        return x.collider->seq < y.collider->seq;
    });
    return out;
}

RaycastHit PhysicsWorld::Impl::MakeHit(const RayHit& h, const Vec3& from, const Vec3& to) const {
    RaycastHit hit;
    hit.distance = h.fraction * math::Distance(from, to);
    hit.point = from + (to - from) * h.fraction;
    hit.normal = h.normal;
    hit.collider = h.collider->collider;
    hit.rigidbody = h.collider->body ? h.collider->body->rb : nullptr;
    return hit;
}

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
    if (from == to) return false;
    auto hits = impl_->CastRay(from, to, triggers, nullptr, true);
    if (hits.empty()) return false;
    hit = impl_->MakeHit(hits.front(), from, to);
    return true;
}

bool PhysicsWorld::ProbeGround(const Vec3& origin, const Vec3& direction, float maxDistance,
                               const Rigidbody* ignore, RaycastHit& hit) {
    Vec3 end;
    if (!RayEnd(origin, direction, maxDistance, end)) return false;
    const BodyEntry* skip = nullptr;
    if (ignore)
        if (auto it = impl_->bodyOf.find(ignore); it != impl_->bodyOf.end()) skip = it->second;
    impl_->SyncStructure();
    impl_->BuildPending();
    const Impl* world = impl_.get();
    ClosestCollector collector(ToBt(origin), skip,
                               [world](const ColliderEntry& c) { return world->WorldPose(c); });
    collector.m_collisionFilterGroup = kSolidGroup;
    collector.m_collisionFilterMask = kAllGroups & ~kTriggerGroup;
    impl_->world.rayTest(ToBt(origin), ToBt(end), collector);
    if (!collector.hit) return false;
    hit = impl_->MakeHit({collector.fraction, collector.normal, collector.hit}, origin, end);
    return true;
}
