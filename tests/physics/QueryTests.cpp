/*
 * Checks what rays, line tests and ground probes hit, at what distance, and which colliders they
 * pass over. The tests place shapes at known heights with the helpers from PhysicsScenes.h, query
 * through the static Physics functions or through ProbeGround on the scene's PhysicsWorld, and
 * compare the hits with distances worked out by hand. Several of them query before any step has
 * run, so colliders just added, moved or scaled must already be visible to queries. The last test
 * compares the final poses of two full simulations instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "physics/PhysicsScenes.h"

using namespace physics_scenes;

namespace {

TEST(Raycast, FromAboveHitsTheGroundAtTheRightDistance) {
    struct Case {
        Vec3 origin, direction;
        float expectedDistance;
    };
    const Case cases[] = {
        {{0, 5, 0}, {0, -1, 0}, 5},
        {{12.3f, 2.5f, -40.7f}, {0, -3, 0}, 2.5f},  // direction need not be unit length
        {{0, 4, 0}, {3, -4, 0}, 5},                 // slanted: 3-4-5
        {{99, 0.25f, 99}, {0, -1, 0}, 0.25f},       // near the edge of the mesh
    };
    SceneFixture f;
    GameObject* ground = MakeGround(f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.x << "," << c.origin.y << "," << c.origin.z);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit));
        // Distance is measured in world units and not in multiples of the direction: with
        // direction (0, -3, 0) from a height of 2.5 it is 2.5, not 0.83.
        EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-3f);
        EXPECT_NEAR(hit.point.y, 0, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        EXPECT_EQ(hit.gameObject(), ground);
        EXPECT_EQ(hit.tag(), "Zemin");
        EXPECT_FALSE(hit.isTrigger());
        EXPECT_EQ(hit.rigidbody, nullptr);
    }
    RaycastHit hit;
    // The ground is 5 m below this origin, so a reach of 4.9 just misses it.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 4.9f)) << "beyond maxDistance";
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 1, 0}, hit)) << "pointing away";
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 0, 0}, hit)) << "no direction";
    // The default ground is 200 m wide and centred on the origin, so it ends at x = 100.
    EXPECT_FALSE(Physics::Raycast({300, 5, 0}, {0, -1, 0}, hit)) << "off the mesh";
    // From below, the ground is hit too, its normal facing the ray.
    ASSERT_TRUE(Physics::Raycast({0, -2, 0}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.normal.y, -1, 1e-4f);
}

TEST(Raycast, AllHitsThroughATriggerAndTheGroundNearestFirst) {
    SceneFixture f;
    GameObject* ground = MakeGround(f);
    BoxCollider* volume = MakeStaticBox(f, "FuelStation", {0, 1, 0}, {2, 2, 2}, true);
    volume->gameObject().tag = "YakıtIstasyonu";

    std::vector<RaycastHit> all = Physics::RaycastAll({0.2f, 5, 0.1f}, {0, -1, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, volume);
    // The volume is 2 m high and centred at y = 1, so its top is at 2 and the ray enters after 5 -
    // 2 = 3 m. Leaving through its bottom adds no further entry to the list.
    EXPECT_NEAR(all[0].distance, 3, 1e-3f);
    EXPECT_TRUE(all[0].isTrigger());
    EXPECT_EQ(all[0].tag(), "YakıtIstasyonu");
    EXPECT_EQ(all[1].gameObject(), ground);
    EXPECT_NEAR(all[1].distance, 5, 1e-3f);

    std::vector<RaycastHit> solid =
        Physics::RaycastAll({0.2f, 5, 0.1f}, {0, -1, 0}, INFINITY, QueryTriggers::Ignore);
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0].gameObject(), ground);

    RaycastHit hit;
    // With no trigger option given, triggers count as hits, so the volume hides the ground behind
    // it. Callers that want solid surfaces must pass QueryTriggers::Ignore.
    ASSERT_TRUE(Physics::Raycast({0.2f, 5, 0.1f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, volume);
    ASSERT_TRUE(
        Physics::Raycast({0.2f, 5, 0.1f}, {0, -1, 0}, hit, INFINITY, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject(), ground);

    // A line test stops at its end.
    EXPECT_FALSE(Physics::Linecast({0.2f, 5, 0.1f}, {0.2f, 2.5f, 0.1f}, hit));
    // The segment above ended at y = 2.5, short of the volume's top at 2. This one crosses both
    // the volume and the ground and reports the nearer.
    ASSERT_TRUE(Physics::Linecast({0.2f, 5, 0.1f}, {0.2f, -1, 0.1f}, hit));
    EXPECT_EQ(hit.collider, volume);
}

TEST(Raycast, StartingInsideAColliderPassesThroughIt) {
    SceneFixture f;
    GameObject* ground = MakeGround(f);
    Rigidbody* car = MakeBoxBody(f, "Car", {0, 1.5f, 0}, {2, 1, 4}, 1000);
    car->isKinematic = true;
    GameObject* ball = f.Make("Ball");
    ball->transform().SetPosition({10, 2, 0});
    f.Add<SphereCollider>(ball)->radius = 1;
    GameObject* pole = f.Make("Pole");
    pole->transform().SetPosition({-10, 2, 0});
    auto* capsule = f.Add<CapsuleCollider>(pole);
    capsule->radius = 0.5f;
    // The height includes both round caps: centred at y = 2 the capsule reaches from 0.5 to 3.5,
    // and its upper cap starts at 3.0. That puts the origin at 3.2 inside the cap, and a ray from
    // 4 hits after 0.5 m.
    capsule->height = 3;

    struct Case {
        const char* what;
        Vec3 origin;
        GameObject* expected;
        float distance;
    };
    // Each shape is tested in a pair. The ray from above proves that the shape can be hit, so the
    // ray from inside reaching the ground means the shape was passed over, not absent.
    const Case cases[] = {
        {"inside the box", {0.5f, 1.5f, 1.5f}, ground, 1.5f},
        {"above the box", {0.5f, 3, 1.5f}, &car->gameObject(), 1},
        {"inside the sphere", {10, 2.5f, 0}, ground, 2.5f},
        {"above the sphere", {10, 4, 0}, ball, 1},
        {"inside the capsule's cap", {-10, 3.2f, 0}, ground, 3.2f},
        {"above the capsule", {-10, 4, 0}, pole, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, {0, -1, 0}, hit));
        EXPECT_EQ(hit.gameObject(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
    // The same holds for every hit of RaycastAll and for line tests.
    for (const RaycastHit& hit : Physics::RaycastAll({0.5f, 1.5f, 1.5f}, {0, -1, 0}))
        EXPECT_NE(hit.collider->gameObject().name, "Car");
    RaycastHit hit;
    // The line runs level at y = 1.5 and leaves the box through its face at z = 2. That face must
    // not count as a hit, and nothing else lies on the way.
    EXPECT_FALSE(Physics::Linecast({0, 1.5f, 0}, {0, 1.5f, 10}, hit))
        << "leaving the box it starts in";
}

TEST(GroundProbe, TakesTheNearestSolidHitThatIsNotTheIgnoredBody) {
    // A wheel's probe under its car: the car's own panels, a trigger and the body given as
    // ignored never count; another car underneath does.
    SceneFixture f;
    GameObject* ground = MakeGround(f);
    Rigidbody* car = MakeFourColliderBody(f, "Car", {0, 3, 0});
    Rigidbody* other = MakeFourColliderBody(f, "Other", {0, 0.5f, 0});
    // Kinematic bodies stay at their set heights through the step below, which the expected
    // distances depend on.
    car->isKinematic = other->isKinematic = true;
    MakeStaticBox(f, "Gate", {20, 1, 0}, {4, 2, 4}, /*trigger=*/true);
    f.Step(1);
    PhysicsWorld& world = f.scene().Service<PhysicsWorld>();

    struct Case {
        const char* what;
        Vec3 origin;
        const Rigidbody* ignore;
        const GameObject* expected;
        float distance;
    };
    // Panels are 0.8 m high, so the upper car's top is at 3.4 and the lower one's at 0.9. From y =
    // 6 that gives 2.6 and 5.1.
    const Case cases[] = {
        {"above the car, nothing ignored",
         {0, 6, 1.6f},
         nullptr,
         car->gameObject().FindChild("Front"),
         2.6f},
        {"above the car, the car ignored",
         {0, 6, 1.6f},
         car,
         other->gameObject().FindChild("Front"),
         5.1f},
        {"both cars ignored in turn",
         {0, 6, 1.6f},
         other,
         car->gameObject().FindChild("Front"),
         2.6f},
        {"beside the cars", {5, 6, 0}, car, ground, 6},
        {"through the trigger", {20, 6, 0}, nullptr, ground, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_TRUE(world.ProbeGround(c.origin, {0, -1, 0}, 10, c.ignore, hit));
        // The ignored body is given as a Rigidbody, but the hit names the object that holds the
        // collider. For these cars that is the child panel, not the root.
        EXPECT_EQ(hit.gameObject(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
    RaycastHit hit;
    // The ignored car's panel, 2.6 m away, is within the 3 m reach and the other car, at 5.1 m, is
    // not. Skipping the first must not stretch the reach to the second.
    EXPECT_FALSE(world.ProbeGround({0, 6, 1.6f}, {0, -1, 0}, 3.0f, car, hit))
        << "the other car lies beyond reach";
}

TEST(Raycast, SeesBodiesWhereTheyAreAfterAStep) {
    SceneFixture f;
    MakeGround(f);
    Rigidbody* box = MakeBoxBody(f, "Box", {0, 0.5f, 0});
    box->useGravity = false;
    box->SetVelocity({0, 0, 10});
    f.Simulate(1);
    const float z = box->transform().position().z;
    // Makes sure the box has moved well clear of its start, since the last ray below relies on
    // that place being empty.
    ASSERT_GT(z, 8);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, z}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name, "Box");
    EXPECT_EQ(hit.rigidbody, box);
    // Looks at the place the box left. A collider left behind would have its top at y = 1 and be
    // hit after 4 m, while the ground at 5 m is beyond the 4.4 limit.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 4.4f));
}

TEST(Raycast, MeshCollidersFollowTheirMeshAndScale) {
    SceneFixture f;
    GameObject* slope = f.Make("Slope");
    // A ramp rising 1 m per metre along +Z, scaled up twice along Y.
    f.Add<MeshFilter>(slope)->mesh = GridMesh(20, 4, [](float, float z) { return z; });
    f.Add<MeshCollider>(slope);
    // Scale and position are set after the collider is added, so the query has to use the
    // transform as it is now and not as it was when the collider was made.
    slope->transform().SetLocalScale({1, 2, 1});
    slope->transform().SetPosition({0, 1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 50, 3}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1 + 2 * 3, 1e-3f);
    // The scaled surface is y = 1 + 2z, whose normal is (0, 1, -2) / sqrt(5), so z is about -0.89.
    // A normal left unscaled would give -0.71.
    EXPECT_NEAR(hit.normal.z, -2 / std::sqrt(5.0f), 1e-3f);
    // Two objects with the same triangles share one collision mesh; both are hit.
    GameObject* copy = f.Make("Copy");
    f.Add<MeshFilter>(copy)->mesh = GridMesh(20, 4, [](float, float z) { return z; });
    f.Add<MeshCollider>(copy);
    copy->transform().SetPosition({100, 0, 0});
    ASSERT_TRUE(Physics::Raycast({100, 50, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), copy);
    // The copy has no scale of its own, so z = 3 gives a height of 3. If the first slope's Y scale
    // leaked through the shared mesh, this would be 6.
    EXPECT_NEAR(hit.point.y, 3, 1e-3f);
    // Without a mesh there is nothing to hit, and nothing breaks.
    GameObject* empty = f.Make("Empty");
    f.Add<MeshCollider>(empty);
    empty->transform().SetPosition({-100, 0, 0});
    EXPECT_FALSE(Physics::Raycast({-100, 50, 0}, {0, -1, 0}, hit));
    // Stepping the scene must also cope with the collider that has no mesh.
    f.Simulate(0.1f);
}

// Large meshes that arrive together are made side by side on threads; what they make is
// what each makes alone: a box tumbling down a bumpy slope ends where it does when the
// slope is the only mesh, bit for bit, and rays find the copies where they stand.
TEST(MeshColliders, LargeMeshesMadeTogetherActAsMeshesMadeAlone) {
    // Height grows with z, so downhill is towards negative z. The sine adds ridges across x that
    // make the box tumble.
    const auto bumps = [](float x, float z) { return 0.3f * z + 0.4f * std::sin(x * 0.7f); };
    const auto run = [&](bool withOthers) {
        SceneFixture f;
        GameObject* slope = f.Make("Slope");
        f.Add<MeshFilter>(slope)->mesh = GridMesh(40, 40, bumps);  // 3,200 triangles
        f.Add<MeshCollider>(slope);
        // The extra meshes are 40 m wide and stand 200 m away, so they cannot touch the box. One
        // repeats the slope's triangles and the other differs, which covers both shared and
        // separate collision data.
        if (withOthers) {
            GameObject* same = f.Make("Same");
            f.Add<MeshFilter>(same)->mesh = GridMesh(40, 40, bumps);
            f.Add<MeshCollider>(same);
            same->transform().SetPosition({200, 0, 0});
            GameObject* flat = f.Make("Flat");
            f.Add<MeshFilter>(flat)->mesh = GridMesh(40, 40, [](float, float) { return 0.0f; });
            f.Add<MeshCollider>(flat);
            flat->transform().SetPosition({-200, 0, 0});
        }
        Rigidbody* box = MakeBoxBody(f, "Box", {0.3f, 6, 4}, {1, 0.6f, 1.4f}, 20);
        box->transform().SetEulerAngles({20, 35, 10});
        f.Simulate(3.0f);
        if (withOthers) {
            RaycastHit hit;
            // Uses EXPECT and not ASSERT because a failed ASSERT returns without a value, which
            // does not compile in a lambda that returns a pair.
            EXPECT_TRUE(Physics::Raycast({200, 50, 10}, {0, -1, 0}, hit));
            EXPECT_EQ(hit.gameObject()->name, "Same");
            // Relative to the copy this is the grid vertex at x = 0, z = 10, where the height is
            // 0.3 * 10 + 0 = 3.
            EXPECT_NEAR(hit.point.y, bumps(0, 10), 0.05f);
            EXPECT_TRUE(Physics::Raycast({-200, 50, 10}, {0, -1, 0}, hit));
            EXPECT_EQ(hit.gameObject()->name, "Flat");
            EXPECT_NEAR(hit.point.y, 0, 1e-3f);
        }
        // The pose is returned by value because the scene and its box are destroyed when the
        // lambda ends.
        return std::make_pair(box->transform().position(), box->transform().rotation());
    };
    const auto alone = run(false);
    const auto together = run(true);
    // Exact comparison is intended: even a last-bit difference in the collision data could grow
    // over three seconds of tumbling.
    EXPECT_EQ(alone.first, together.first);
    EXPECT_EQ(alone.second, together.second);
    // Guards the comparison above, since two boxes that never moved from z = 4 would also match.
    EXPECT_LT(alone.first.z, 0.0f) << "the box went down the slope";
}

}  // namespace
