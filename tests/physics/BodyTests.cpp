/*
 * Runs small simulated scenes and checks how rigid bodies rest, fall, spin, tip and take values
 * set from outside. The tests that simulate build a fresh SceneFixture, add bodies with the
 * helpers from PhysicsScenes.h, set flags such as useGravity before time advances, and then move
 * time on with Simulate (seconds) or Step (frames and, optionally, their length). Results are read
 * back from the body and its transform and compared with hand-worked physics. The last test needs
 * no scene: it creates components through TypeRegistry and sends JSON values through their fields
 * and back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "physics/PhysicsScenes.h"

using namespace physics_scenes;

namespace {

TEST(Rigidbody, BoxDroppedOnMeshGroundComesToRest) {
    SceneFixture f;
    MakeGround(f);
    // The box spans x -0.2 to 0.8, so it lands across the mesh edge at x = 0. The tight x and z
    // checks below would show a sideways kick from that edge.
    Rigidbody* box = MakeBoxBody(f, "Box", {0.3f, 3, -0.7f});
    f.Simulate(3);
    const Vec3 p = box->transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.03f);
    EXPECT_NEAR(p.x, 0.3f, 0.01f);
    EXPECT_NEAR(p.z, -0.7f, 0.01f);
    EXPECT_LT(math::Length(box->velocity()), 0.05f);
    EXPECT_LT(math::Angle(box->transform().rotation(), Quat(1, 0, 0, 0)), 1.0f);
}

TEST(Rigidbody, FallsUnderGravityOnlyWhenAsked) {
    SceneFixture f;
    Rigidbody* falling = MakeBoxBody(f, "Falling", {0, 10, 0});
    Rigidbody* floating = MakeBoxBody(f, "Floating", {5, 10, 0});
    floating->useGravity = false;
    Rigidbody* held = MakeBoxBody(f, "Held", {10, 10, 0});
    held->isKinematic = true;
    // If each step updates velocity before position, 50 steps fall 9.81 * 0.0004 * 1275 = 5.00 m
    // instead of the exact 4.905 m. The 0.15 tolerance below leaves room for that.
    f.Simulate(1);
    // Free fall: 0.5 g t² over one second of 0.02 s steps.
    EXPECT_NEAR(falling->transform().position().y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 0.05f);
    // These two must not move at all, so they are compared to within float rounding rather than
    // with a tolerance.
    EXPECT_FLOAT_EQ(floating->transform().position().y, 10);
    EXPECT_FLOAT_EQ(held->transform().position().y, 10);
}

TEST(Rigidbody, ScriptMovingTheTransformMovesTheBody) {
    SceneFixture f;
    MakeGround(f);
    Rigidbody* box = MakeBoxBody(f, "Box", {0, 0.5f, 0});
    box->SetVelocity({3, 0, 0});
    f.Simulate(0.5f);
    // A reset: put it back somewhere else, still and upright.
    box->transform().SetPositionAndRotation({20, 4, 20}, math::FromEuler({0, 90, 0}));
    // The box was sliding at 3 m/s. Any of that left over would carry it 0.06 m in a 0.02 s step,
    // well outside the 0.01 allowed below.
    box->SetVelocity(Vec3(0));
    box->SetAngularVelocity(Vec3(0));
    f.Step(1);
    EXPECT_NEAR(box->transform().position().x, 20, 0.01f);
    EXPECT_NEAR(box->transform().position().z, 20, 0.01f);
    f.Simulate(2);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->transform().eulerAngles().y, 90, 1);
    RaycastHit hit;
    // Checks that the collider moved along with the transform. The ground also lies under this
    // ray, so the name has to be compared as well.
    ASSERT_TRUE(Physics::Raycast({20, 10, 20}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Box");
}

TEST(Rigidbody, ForceOffTheCentreOfMassSpinsTheBody) {
    struct Case {
        const char* what;
        Vec3 point;           // where a 100 N push along +Z acts, relative to the body
        float expectedSpinY;  // sign of the resulting turn about +Y (0: none)
    };
    // The signs follow from torque = r x F: (1, 0, 0) x (0, 0, 100) = (0, -100, 0), so a push on
    // the right turns the body negatively about Y.
    const Case cases[] = {{"at the centre", {0, 0, 0}, 0},
                          {"on the right", {1, 0, 0}, -1},
                          {"on the left", {-1, 0, 0}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture f;
        Rigidbody* body = MakeBoxBody(f, "Body", {0, 5, 0}, {2, 1, 1}, 2);
        body->useGravity = false;
        f.Step(1, 0.02f);
        body->AddForceAtPosition({0, 0, 100}, body->transform().position() + c.point);
        f.Step(1, 0.02f);
        // Forces are used up by the step that follows them.
        EXPECT_NEAR(body->velocity().z, 100.0f / 2 * 0.02f, 1e-3f);
        const Vec3 w = body->angularVelocity();
        if (c.expectedSpinY == 0) {
            EXPECT_NEAR(w.y, 0, 1e-5f);
        } else {
            // A solid box of this size and mass has a Y inertia of 2 * (4 + 1) / 12 = 0.83, so one
            // step gives about 100 / 0.83 * 0.02 = 2.4 rad/s, far above the threshold.
            EXPECT_GT(w.y * c.expectedSpinY, 0.1f);
        }
        EXPECT_NEAR(w.x, 0, 1e-5f);
        // If the force were kept, three more steps would bring the speed to 4 m/s instead of
        // leaving it at 1.
        f.Step(3, 0.02f);
        EXPECT_NEAR(body->velocity().z, 1.0f, 1e-3f);
    }
}

TEST(Rigidbody, CentreOfMassDecidesWhichWayAPlankTips) {
    struct Case {
        float centreX;     // m, local
        float lowEndSign;  // which end of the plank goes down
    };
    for (const Case& c : {Case{0.8f, 1}, Case{-0.8f, -1}}) {
        SCOPED_TRACE(c.centreX);
        SceneFixture f;
        MakeGround(f);
        // A narrow ridge under the middle of a 4 m plank.
        MakeStaticBox(f, "Ridge", {0, 0.5f, 0}, {0.1f, 1, 2});
        // The ridge's top is at y = 1 and the plank is 0.2 thick, so a centre at 1.1 starts it
        // just resting on the ridge.
        Rigidbody* plank = MakeBoxBody(f, "Plank", {0, 1.1f, 0}, {4, 0.2f, 0.5f}, 10);
        // The ridge supports only x -0.05 to 0.05. A centre of mass at 0.8 or -0.8 lies outside
        // that, so the plank must tip towards it.
        plank->SetCenterOfMass({c.centreX, 0, 0});
        f.Simulate(2);
        const Transform& t = plank->transform();
        const float rightEnd = t.TransformPoint({2, 0, 0}).y;
        const float leftEnd = t.TransformPoint({-2, 0, 0}).y;
        // For a centre at +0.8 the right end drops, making leftEnd - rightEnd positive. The sign
        // flips the mirrored case so one comparison serves both.
        EXPECT_GT((leftEnd - rightEnd) * c.lowEndSign, 0.5f);
    }
}

TEST(Rigidbody, PointVelocityFollowsAPointFixedOnTheBody) {
    SceneFixture f;
    Rigidbody* body = MakeBoxBody(f, "Spinner", {0, 5, 0}, {2, 1, 3}, 4);
    body->useGravity = false;
    // Angular drag would slow the spin between the prediction and the measured step.
    body->angularDrag = 0;
    // Moving the centre off the origin makes the choice of pivot visible. About this centre, the
    // point's x velocity is roughly 1 + 1.28 = 2.28; about the origin it would be 2.10, a gap
    // wider than the 0.03 tolerance.
    body->SetCenterOfMass({0.5f, 0, -0.3f});
    body->SetVelocity({1, 2, -0.5f});
    body->SetAngularVelocity({0.2f, 0.6f, -0.4f});
    f.Step(1, 0.02f);
    const Vec3 local{1, 0.5f, 1.5f};
    const Transform& t = body->transform();
    const Vec3 before = t.TransformPoint(local);
    const Vec3 predicted = body->GetPointVelocity(before);
    // Over one fixed step the point moves by its velocity (to first order in ω·dt).
    f.Step(1, 0.02f);
    // The displacement is divided by 0.02 s below, which is only right if exactly one fixed step
    // ran.
    ASSERT_EQ(f.engine.fixedStepsLastFrame(), 1);
    const Vec3 moved = (t.TransformPoint(local) - before) / 0.02f;
    EXPECT_NEAR(moved.x, predicted.x, 0.03f);
    EXPECT_NEAR(moved.y, predicted.y, 0.03f);
    EXPECT_NEAR(moved.z, predicted.z, 0.03f);
    // The centre of mass moves with the body's velocity, not the object's origin.
    EXPECT_NEAR(math::Distance(body->GetPointVelocity(body->worldCenterOfMass()), body->velocity()),
                0, 1e-5f);
}

TEST(Rigidbody, InertiaTensorComesFromTheShapesUntilSet) {
    SceneFixture f;
    Rigidbody* body = MakeBoxBody(f, "Box", {0, 5, 0}, {2, 1, 4}, 12);
    // A solid box: m (b² + c²) / 12 about each axis.
    const Vec3 inertia = body->inertiaTensor();
    // For mass 12 and size 2 x 1 x 4 the three expected values are 17, 20 and 5, all different, so
    // swapped axes would show.
    EXPECT_NEAR(inertia.x, 12 * (1 + 16) / 12.0f, 0.05f);
    EXPECT_NEAR(inertia.y, 12 * (4 + 16) / 12.0f, 0.05f);
    EXPECT_NEAR(inertia.z, 12 * (4 + 1) / 12.0f, 0.05f);
    // The game scales it once at start; a larger tensor turns less for the same torque.
    body->SetInertiaTensor(inertia * 2.0f);
    body->useGravity = false;
    f.Step(1, 0.02f);
    body->AddTorque({0, 10, 0});
    f.Step(1, 0.02f);
    // With the doubled tensor the spin is 10 / 40 * 0.02 = 0.005 rad/s. The original tensor would
    // give 0.01, far outside the tolerance.
    EXPECT_NEAR(body->angularVelocity().y, 10 / (inertia.y * 2) * 0.02f, 1e-4f);
}

TEST(Rigidbody, SameRunGivesTheSamePoses) {
    // Builds the whole scene from nothing on each call, so state left over from the first run
    // would show up as a difference in the second.
    auto run = [] {
        SceneFixture f;
        MakeGround(f);
        std::vector<Rigidbody*> boxes;
        // Each box starts 0.1 m above the one below, shifted sideways and heavier, so the result
        // depends on many contacts between bodies and not just on falling.
        for (int i = 0; i < 6; ++i)
            boxes.push_back(MakeBoxBody(f, "Box" + std::to_string(i),
                                        {0.3f * i, 1.0f + 1.1f * i, 0.2f * i}, Vec3(1), 1 + i));
        f.Simulate(2);
        std::vector<float> out;
        for (Rigidbody* b : boxes) {
            const Vec3 p = b->transform().position();
            const Quat q = b->transform().rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return out;
    };
    // Compares the floats exactly, with no tolerance: 6 boxes of 7 values each must match.
    EXPECT_EQ(run(), run());
}

TEST(Rigidbody, FieldsCanBeSetByName) {
    struct Case {
        const char* type;
        const char* field;
        Json value;
    };
    const Case cases[] = {
        {"Rigidbody", "mass", 3.5},
        {"Rigidbody", "drag", 0.1},
        {"Rigidbody", "angularDrag", 2},
        {"Rigidbody", "useGravity", false},
        {"Rigidbody", "isKinematic", true},
        {"Rigidbody", "freezeRotation", true},
        {"Rigidbody", "centerOfMass", {0, -0.5, 0.1}},
        {"Rigidbody", "inertiaTensor", {1, 2, 3}},
        {"BoxCollider", "size", {2, 1, 4}},
        {"BoxCollider", "isTrigger", true},
        {"BoxCollider", "center", {0, 1, 0}},
        {"SphereCollider", "radius", 0.25},
        {"CapsuleCollider", "height", 3},
        {"CapsuleCollider", "direction", 2},
        {"MeshCollider", "isTrigger", false},
        {"WheelCollider", "mass", 15},
        {"WheelCollider", "radius", 0.34},
        {"WheelCollider", "suspensionDistance", 0.2},
        {"WheelCollider", "center", {0, 0.1, 0}},
        {"WheelCollider", "spring", 20000},
        {"WheelCollider", "damper", 2000},
        {"WheelCollider", "targetPosition", 0.3},
        {"WheelCollider", "forwardStiffness", 1.2},
        {"WheelCollider", "sidewaysStiffness", 0.8},
    };
    // The fields in the table hold plain booleans, numbers and vectors, so this context only has
    // to satisfy the interface that read expects.
    struct NoContext : LoadContext {
        void DeferReference(const std::string&, std::function<void(GameObject*)>) override {}
        std::string LoadPrefab(const std::string&, Prefab&) override { return "no prefabs"; }
    } ctx;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        const TypeInfo* type = TypeRegistry::Get().Find(c.type);
        ASSERT_NE(type, nullptr);
        const FieldInfo* field = type->FindField(c.field);
        ASSERT_NE(field, nullptr);
        // A new component for each case keeps a value written by one row from reaching the next.
        std::unique_ptr<Component> component = type->create();
        EXPECT_EQ(field->read(*component, c.value, ctx), "");
        Json back;
        field->write(*component, back);
        if (c.value.is_boolean()) {
            EXPECT_EQ(back, c.value);
        } else {
            // Wraps single numbers in one-element arrays so scalars and vectors share the loop
            // below. The tolerance there allows for values such as 0.1 that change slightly when
            // held as a float.
            const Json expected = c.value.is_array() ? c.value : Json::array({c.value});
            const Json actual = back.is_array() ? back : Json::array({back});
            ASSERT_EQ(actual.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_NEAR(actual[i].get<double>(), expected[i].get<double>(), 1e-6);
        }
    }
}

}  // namespace
