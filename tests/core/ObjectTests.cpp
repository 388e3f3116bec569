/*
 * Checks the scene tree: finding objects and components, references to destroyed objects, and how
 * transforms combine down the hierarchy. The lookup tests change the tree step by step and ask
 * again after each change, so a stale cached result would fail. The transform tests use right
 * angles and whole numbers, so that the expected poses can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "support/SceneFixture.h"

namespace {

class Marker final : public Component {
public:
    int value = 0;
};
KORAVEN_COMPONENT(Marker);

// Compares component by component with a small tolerance, because rotated positions carry float
// rounding.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Scene, FindSeesOnlyActiveObjectsInSceneOrder) {
    SceneFixture f;
    GameObject* car = f.Make("Araba1");
    GameObject* wheel = f.Make("FLTeker", car);
    GameObject* hidden = f.Make("Gizli");
    hidden->SetActive(false);
    f.Make("Icinde", hidden);

    EXPECT_EQ(f.scene().Find("FLTeker"), wheel);
    EXPECT_EQ(f.scene().Find("Araba1/FLTeker"), wheel);
    EXPECT_EQ(f.scene().Find("Gizli"), nullptr);
    EXPECT_EQ(f.scene().Find("Icinde"), nullptr);  // inactive through its parent
    // FindPath also reaches inactive objects, which Find skips.
    EXPECT_NE(f.scene().FindPath("Gizli/Icinde"), nullptr);
    EXPECT_EQ(f.scene().ActiveObjects().size(), 2u);

    // The list follows every change of the tree and of activation.
    hidden->SetActive(true);
    // Activating the parent brings back two objects, itself and its child, so the count goes from
    // 2 to 4.
    EXPECT_EQ(f.scene().ActiveObjects().size(), 4u);
    f.Make("Yeni", wheel);
    EXPECT_EQ(f.scene().ActiveObjects().size(), 5u);
    hidden->SetActive(false);
    EXPECT_EQ(f.scene().ActiveObjects().size(), 3u);

    // The car takes the wheel and the wheel's new child with it, leaving the list empty. The wheel
    // keeps its own active flag and is inactive only through its parent.
    car->SetActive(false);
    EXPECT_EQ(f.scene().ActiveObjects().size(), 0u);
    EXPECT_EQ(f.scene().Find("FLTeker"), nullptr);
    EXPECT_FALSE(wheel->activeInHierarchy());
    EXPECT_TRUE(wheel->activeSelf());
}

TEST(Scene, ComponentLookupsWalkTheTree) {
    SceneFixture f;
    GameObject* car = f.Make("Car");
    Marker* onCar = f.Add<Marker>(car);
    GameObject* body = f.Make("Body", car);
    GameObject* lamp = f.Make("Lamp", body);
    Marker* onLamp = f.Add<Marker>(lamp);

    // The search upwards begins with the object itself, so the lamp finds its own marker before
    // the car's.
    EXPECT_EQ(lamp->GetComponentInParent<Marker>(), onLamp);
    EXPECT_EQ(body->GetComponentInParent<Marker>(), onCar);
    EXPECT_EQ(body->GetComponentInChildren<Marker>(), onLamp);
    EXPECT_EQ(car->GetComponentsInChildren<Marker>().size(), 2u);
    EXPECT_EQ(f.scene().FindObjectOfType<Marker>(), onCar);
    car->SetActive(false);
    EXPECT_EQ(f.scene().FindObjectOfType<Marker>(), nullptr);
}

// Left open for derivation, so the tests can check that a search for Lamp also returns a
// BrakeLamp.
class Lamp : public Component {};
KORAVEN_COMPONENT(Lamp);
class BrakeLamp final : public Lamp {};
KORAVEN_COMPONENT(BrakeLamp);

// The type lookups are kept between calls; each change of the tree, of activation, of
// enabling or a destruction shows in the very next lookup, derived types included.
TEST(Scene, TypeLookupsFollowEveryChangeInSceneOrder) {
    SceneFixture f;
    GameObject* car = f.Make("Araba1");
    Lamp* head = f.Add<Lamp>(car);
    GameObject* rear = f.Make("Arka", car);
    BrakeLamp* brake = f.Add<BrakeLamp>(rear);
    f.Step(1);
    using Lamps = std::vector<Lamp*>;
    EXPECT_EQ(f.scene().FindObjectsOfType<Lamp>(), (Lamps{head, brake}));
    EXPECT_EQ(f.scene().FindObjectOfType<BrakeLamp>(), brake);

    GameObject* other = f.Make("Araba2");
    Lamp* otherHead = f.Add<Lamp>(other);
    f.Step(1);
    EXPECT_EQ(f.scene().FindObjectsOfType<Lamp>(), (Lamps{head, brake, otherHead}));

    rear->SetActive(false);
    EXPECT_EQ(f.scene().FindObjectsOfType<Lamp>(), (Lamps{head, otherHead}));
    EXPECT_EQ(f.scene().FindObjectOfType<BrakeLamp>(), nullptr);
    rear->SetActive(true);
    // Disabling the component alone hides it from type lookups, although its object stays active.
    head->SetEnabled(false);
    EXPECT_EQ(f.scene().FindObjectsOfType<Lamp>(), (Lamps{brake, otherHead}));
    head->SetEnabled(true);

    // The order of results follows the tree, not the order of creation: the brake lamp moves from
    // second place to last.
    rear->SetParent(other);  // now after Araba2's own lamp
    EXPECT_EQ(f.scene().FindObjectsOfType<Lamp>(), (Lamps{head, otherHead, brake}));

    // The rear object is now a child of Araba2 and is destroyed with it, so both of their lamps
    // must vanish from the lookup.
    f.scene().Destroy(other);
    f.Step(1);
    EXPECT_EQ(f.scene().FindObjectsOfType<Lamp>(), (Lamps{head}));
    EXPECT_EQ(f.scene().FindObjectOfType<BrakeLamp>(), nullptr);
}

TEST(Scene, RefsReadNullOnceTheTargetIsDestroyed) {
    SceneFixture f;
    GameObject* go = f.Make("Target");
    Ref<GameObject> objectRef(go);
    Ref<Marker> componentRef(f.Add<Marker>(go));
    Ref<Transform> transformRef(&go->transform());
    f.Step(1);
    f.scene().Destroy(go);
    // Destruction takes effect at the end of a frame, so the references are checked only after
    // this step.
    f.Step(1);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(componentRef.get(), nullptr);
}

TEST(Transform, ChildPoseFollowsParent) {
    SceneFixture f;
    GameObject* parent = f.Make("P");
    GameObject* child = f.Make("C", parent);
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    child->transform().SetLocalPosition({0, 0, 2});

    // Yaw 90 turns local forward (+Z) to world +X.
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});
    ExpectNear(parent->transform().right(), {0, 0, -1});
    ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 2});
    ExpectNear(parent->transform().TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent->transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});

    // Scale stretches the child's offset as well: 2 ahead becomes 4, so x goes from 12 to 14.
    parent->transform().SetLocalScale({2, 2, 2});
    ExpectNear(child->transform().position(), {14, 0, 0});
    ExpectNear(parent->transform().TransformVector({0, 0, 1}), {2, 0, 0});

    // Setting a world position solves for the local one: 5 above the parent, divided by its scale
    // of 2, gives 2.5.
    child->transform().SetPosition({10, 5, 0});
    ExpectNear(child->transform().localPosition(), {0, 2.5f, 0});
}

TEST(Transform, ReparentingKeepsWorldPose) {
    SceneFixture f;
    GameObject* a = f.Make("A");
    a->transform().SetPosition({1, 2, 3});
    a->transform().SetEulerAngles({0, 45, 0});
    GameObject* b = f.Make("B");
    b->transform().SetPosition({5, 0, 0});
    // The local pose is recalculated so that the world pose stays: with B at x 5, A's local x
    // becomes -4.
    a->SetParent(b);
    ExpectNear(a->transform().position(), {1, 2, 3});
    EXPECT_NEAR(a->transform().eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_EQ(f.scene().Find("B/A"), a);
}

TEST(Transform, MovesAndTurns) {
    SceneFixture f;
    Transform& t = f.Make("T")->transform();
    t.SetEulerAngles({0, 90, 0});
    t.Translate({0, 0, 1});  // along its own forward, world +X
    ExpectNear(t.position(), {1, 0, 0});
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.position(), {1, 0, 1});

    t.SetPosition({1, 0, 0});
    t.SetRotation(Quat(1, 0, 0, 0));
    // Turns the object as well as moving it: the position swings from +X to -Z, and the yaw
    // becomes 90.
    t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(t.position(), {0, 0, -1});
    EXPECT_NEAR(t.eulerAngles().y, 90.0f, 1e-3f);

    t.SetPosition({0, 0, 0});
    // Looking up is a negative pitch, so 45 degrees up reads back as 315.
    t.LookAt({0, 10, 10});
    EXPECT_NEAR(t.eulerAngles().x, 315.0f, 1e-3f);  // pitched up 45 degrees
    ExpectNear(t.forward(), math::Normalize(Vec3(0, 1, 1)));

    t.SetRotation(Quat(1, 0, 0, 0));
    // Rotate adds to the current rotation rather than replacing it, so two turns of 30 make 60.
    t.Rotate({0, 30, 0});
    t.Rotate({0, 30, 0});
    EXPECT_NEAR(t.eulerAngles().y, 60.0f, 1e-3f);
}

}  // namespace
