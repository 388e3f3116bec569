// Trigger enter/stay/exit and collision enter, found from Bullet's contact manifolds after
// each step and delivered in scene order, so every run calls them in the same order.

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/WorldInternals.h"

using namespace physics_detail;

namespace {

// A contact starts when the surfaces are this close (m) and lasts while Bullet keeps a
// contact point for the pair, so resting bodies do not flicker between touching and not.
constexpr float kTouchDistance = 0.001f;

/// Scene order of a component: object indices from the root down, then its index on the
/// object. Events are delivered in this order.
std::vector<int> OrderKey(const Scene& scene, const Component& c) {
    std::vector<int> key;
    const GameObject* o = &c.gameObject();
    const auto& comps = o->components();
    int compIndex = 0;
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &c) compIndex = static_cast<int>(i);
    while (o) {
        const GameObject* parent = o->parent();
        const auto& list = parent ? parent->children() : scene.roots();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == o) key.push_back(static_cast<int>(i));
        o = parent;
    }
    std::reverse(key.begin(), key.end());
    key.push_back(compIndex);
    return key;
}

/// Calls fn on every active component of the object and, when different, of the body's
/// object. Components are taken as they are now: a call may deactivate later ones.
template <class Fn>
void ForTargets(Collider& self, Rigidbody* body, Fn fn) {
    GameObject* objects[2] = {&self.gameObject(), nullptr};
    if (body && &body->gameObject() != objects[0]) objects[1] = &body->gameObject();
    for (GameObject* go : objects) {
        if (!go) continue;
        std::vector<Ref<Component>> comps;
        for (const auto& c : go->components()) comps.emplace_back(c.get());
        for (const Ref<Component>& c : comps)
            if (c && c->isActiveAndEnabled()) fn(*c);
    }
}

}  // namespace

void PhysicsWorld::Impl::DeliverEvents() {
    std::map<PairKey, Overlap> nowOverlaps;
    std::map<PairKey, Touch> nowTouches;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (IsTriggerObject(o0) || IsTriggerObject(o1)) {
            for (int p = 0; p < points; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() > 0) continue;
                ColliderEntry* c0 = ColliderOf(o0, pt.m_index0);
                ColliderEntry* c1 = ColliderOf(o1, pt.m_index1);
                if (!c0 || !c1 || !c0->collider || !c1->collider) continue;
                if (c0->seq > c1->seq) std::swap(c0, c1);
                nowOverlaps.try_emplace(
                    PairKey(c0->seq, c1->seq),
                    Overlap{c0->collider, c1->collider, c0->body ? c0->body->rb : nullptr,
                            c1->body ? c1->body->rb : nullptr});
            }
            continue;
        }
        // Contacts are counted per pair of bodies (or body and static collider).
        BodyEntry* b0 = BodyOf(o0);
        BodyEntry* b1 = BodyOf(o1);
        const std::uint64_t e0 = b0 ? b0->seq : ColliderOf(o0, -1)->seq;
        const std::uint64_t e1 = b1 ? b1->seq : ColliderOf(o1, -1)->seq;
        const bool flip = e0 > e1;
        const PairKey key = flip ? PairKey(e1, e0) : PairKey(e0, e1);
        const bool wasTouching = touches.count(key) > 0;
        bool touching = wasTouching;
        for (int p = 0; p < points && !touching; ++p)
            touching = m->getContactPoint(p).getDistance() < kTouchDistance;
        if (!touching) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderEntry* c0 = ColliderOf(o0, first.m_index0);
        ColliderEntry* c1 = ColliderOf(o1, first.m_index1);
        if (!c0 || !c1 || !c0->collider || !c1->collider) continue;
        auto [it, fresh] = nowTouches.try_emplace(key);
        Touch& t = it->second;
        if (fresh) {
            t.a = flip ? c1->collider : c0->collider;
            t.b = flip ? c0->collider : c1->collider;
            BodyEntry* ba = flip ? b1 : b0;
            BodyEntry* bb = flip ? b0 : b1;
            t.bodyA = ba ? ba->rb : nullptr;
            t.bodyB = bb ? bb->rb : nullptr;
            t.velocityA = ba ? ba->velocityBeforeStep : Vec3(0);
            t.velocityB = bb ? bb->velocityBeforeStep : Vec3(0);
        }
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // Bullet's normal points from body 1 towards body 0.
            const Vec3 n = FromBt(pt.m_normalWorldOnB);
            const Vec3 at =
                (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            t.points.push_back({at, flip ? -n : n});
        }
    }

    struct Event {
        enum Type { Enter, Stay, Exit, Collision } type;
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        const Touch* touch = nullptr;
        std::vector<int> keyA, keyB;
    };
    std::vector<Event> events;
    auto add = [&](Event::Type type, const Ref<Collider>& a, const Ref<Collider>& b,
                   const Ref<Rigidbody>& ra, const Ref<Rigidbody>& rbB, const Touch* touch) {
        // A destroyed collider's pairs end without callbacks: there is nothing left to name.
        if (!a || !b) return;
        events.push_back({type, a, b, ra, rbB, touch, OrderKey(*scene, *a), OrderKey(*scene, *b)});
        Event& e = events.back();
        if (e.keyB < e.keyA) {
            std::swap(e.a, e.b);
            std::swap(e.bodyA, e.bodyB);
            std::swap(e.keyA, e.keyB);
        }
    };
    for (const auto& [key, o] : nowOverlaps)
        add(overlaps.count(key) ? Event::Stay : Event::Enter, o.a, o.b, o.bodyA, o.bodyB, nullptr);
    for (const auto& [key, o] : overlaps)
        if (!nowOverlaps.count(key)) add(Event::Exit, o.a, o.b, o.bodyA, o.bodyB, nullptr);
    for (const auto& [key, t] : nowTouches)
        if (!touches.count(key)) add(Event::Collision, t.a, t.b, t.bodyA, t.bodyB, &t);
    overlaps = std::move(nowOverlaps);
    // Keep only what the next step compares with; the points are not needed any more.
    std::map<PairKey, Touch> keep;
    for (const auto& [key, t] : nowTouches)
        keep.emplace(key, Touch{t.a, t.b, t.bodyA, t.bodyB, {}, {}, {}});
    if (events.empty()) {
        touches = std::move(keep);
        return;
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        if (x.keyA != y.keyA) return x.keyA < y.keyA;
        return x.keyB < y.keyB;
    });

    for (const Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? e.a.get() : e.b.get();
            Collider* other = side == 0 ? e.b.get() : e.a.get();
            Rigidbody* selfBody = side == 0 ? e.bodyA.get() : e.bodyB.get();
            if (!self || !other) break;
            switch (e.type) {
                case Event::Enter:
                    ForTargets(*self, selfBody, [&](Component& c) { c.OnTriggerEnter(*other); });
                    break;
                case Event::Stay:
                    ForTargets(*self, selfBody, [&](Component& c) { c.OnTriggerStay(*other); });
                    break;
                case Event::Exit:
                    ForTargets(*self, selfBody, [&](Component& c) { c.OnTriggerExit(*other); });
                    break;
                case Event::Collision: {
                    // Touch points were stored with normals towards its `a`.
                    const bool touchA = e.touch->a.get() == (side == 0 ? e.a.get() : e.b.get());
                    Contact contact;
                    contact.collider = other;
                    contact.gameObject = &other->gameObject();
                    contact.rigidbody = side == 0 ? e.bodyB.get() : e.bodyA.get();
                    for (const ContactPoint& p : e.touch->points)
                        contact.contacts.push_back({p.point, touchA ? p.normal : -p.normal});
                    contact.relativeVelocity = touchA ? e.touch->velocityA - e.touch->velocityB
                                                      : e.touch->velocityB - e.touch->velocityA;
                    ForTargets(*self, selfBody, [&](Component& c) { c.OnCollisionEnter(contact); });
                    break;
                }
            }
        }
    }
    touches = std::move(keep);
}
