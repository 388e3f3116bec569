#include <gtest/gtest.h>

#include <map>

#include "physics/PhysicsScenes.h"

using namespace physics_scenes;

namespace {

// Counts the trigger and collision calls its object receives, by the other object's name.
class ContactLog final : public Component {
public:
    std::map<std::string, int> enters, stays, exits;
    int staySteps = 0;  // fixed steps with at least one stay
    std::vector<Contact> collisions;

    int total(const std::map<std::string, int>& m) const {
        int n = 0;
        for (const auto& [name, count] : m) n += count;
        return n;
    }
    void OnFixedStep() override { stayedThisStep_ = false; }
    void OnTriggerEnter(Collider& other) override { ++enters[other.gameObject().name]; }
    void OnTriggerStay(Collider& other) override {
        ++stays[other.gameObject().name];
        if (!stayedThisStep_) ++staySteps;
        stayedThisStep_ = true;
    }
    void OnTriggerExit(Collider& other) override { ++exits[other.gameObject().name]; }
    void OnCollisionEnter(const Contact& contact) override { collisions.push_back(contact); }

private:
    bool stayedThisStep_ = false;
};
KORAVEN_COMPONENT(ContactLog);

struct TriggerRun {
    SceneFixture f;
    Rigidbody* car = nullptr;
    GameObject* volume = nullptr;
    ContactLog* carLog = nullptr;
    ContactLog* volumeLog = nullptr;

    // A car of four colliders, 4.2 m long, gliding along +Z at 5 m/s through a trigger
    // volume 8 m deep (z 6..14): the front enters at 0.78 s, the rear leaves at 3.22 s, and
    // between 1.62 s and 2.38 s the whole car is inside.
    TriggerRun() {
        volume = &MakeStaticBox(f, "Gate", {0, 1, 10}, {6, 4, 8}, true)->gameObject();
        volume->tag = "Boya";
        volumeLog = f.Add<ContactLog>(volume);
        car = MakeFourColliderBody(f, "Car", {0, 1, 0});
        car->useGravity = false;
        car->SetVelocity({0, 0, 5});
        carLog = f.Add<ContactLog>(&car->gameObject());
    }
};

TEST(Triggers, FourCollidersThroughAVolumeGiveFourEntersAndFourExits) {
    TriggerRun run;
    run.f.Simulate(1.5f);  // front reaches the volume
    EXPECT_GT(run.carLog->total(run.carLog->enters), 0);
    run.f.Simulate(2.5f);  // well past it
    ASSERT_GT(run.car->transform().position().z, 15);
    EXPECT_EQ(run.carLog->enters["Gate"], 4);
    EXPECT_EQ(run.carLog->exits["Gate"], 4);
    // The volume hears of each collider, by the collider's own object.
    EXPECT_EQ(run.volumeLog->enters,
              (std::map<std::string, int>{{"Front", 1}, {"Rear", 1}, {"Left", 1}, {"Right", 1}}));
    EXPECT_EQ(run.volumeLog->total(run.volumeLog->exits), 4);
    // Stays come every step while some collider overlaps: 2.44 s of 0.02 s steps.
    EXPECT_NEAR(run.carLog->staySteps, 122, 3);
    EXPECT_EQ(run.carLog->total(run.carLog->stays), run.volumeLog->total(run.volumeLog->stays));
    // Triggers never push.
    EXPECT_NEAR(run.car->velocity().z, 5, 1e-4f);
}

TEST(Triggers, ChildCollidersReportToTheirOwnObjectToo) {
    TriggerRun run;
    auto* front = run.f.Add<ContactLog>(run.car->gameObject().FindChild("Front"));
    run.f.Simulate(4);
    EXPECT_EQ(front->enters["Gate"], 1);
    EXPECT_EQ(front->exits["Gate"], 1);
    EXPECT_EQ(run.carLog->enters["Gate"], 4);
}

TEST(Triggers, DeactivatedVolumeStopsTheCallbacks) {
    TriggerRun run;
    run.f.Simulate(2.0f);  // all four colliders inside
    run.car->SetVelocity(Vec3(0));
    run.f.Simulate(0.2f);
    ASSERT_EQ(run.carLog->enters["Gate"], 4);
    const int staysBefore = run.carLog->total(run.carLog->stays);
    EXPECT_GT(staysBefore, 0);

    run.volume->SetActive(false);
    run.f.Simulate(0.5f);
    // The car learns the overlaps are over; the inactive volume hears nothing.
    EXPECT_EQ(run.carLog->exits["Gate"], 4);
    EXPECT_EQ(run.volumeLog->total(run.volumeLog->exits), 0);
    EXPECT_EQ(run.carLog->total(run.carLog->stays), staysBefore);

    // Back on: the car is inside again.
    run.volume->SetActive(true);
    run.f.Simulate(0.2f);
    EXPECT_EQ(run.carLog->enters["Gate"], 8);
    EXPECT_GT(run.carLog->total(run.carLog->stays), staysBefore);
}

TEST(Triggers, DestroyedVolumeEndsItsOverlapsSilently) {
    TriggerRun run;
    run.f.Simulate(2.0f);
    ASSERT_EQ(run.carLog->enters["Gate"], 4);
    const int stays = run.carLog->total(run.carLog->stays);
    run.f.scene().Destroy(run.volume);
    run.f.Simulate(1);
    EXPECT_EQ(run.carLog->total(run.carLog->exits), 0);
    EXPECT_LE(run.carLog->total(run.carLog->stays), stays + 4);
    // And the other way round: destroying the car while inside.
    TriggerRun again;
    again.f.Simulate(2.0f);
    again.f.scene().Destroy(&again.car->gameObject());
    again.f.Simulate(1);
    EXPECT_EQ(again.volumeLog->total(again.volumeLog->exits), 0);
}

TEST(Collisions, HittingAWallCallsEnterOnceWithTheWall) {
    SceneFixture f;
    BoxCollider* wall = MakeStaticBox(f, "Wall", {0, 1, 8}, {10, 4, 1});
    wall->gameObject().tag = "Duvar";
    auto* wallLog = f.Add<ContactLog>(&wall->gameObject());
    Rigidbody* box = MakeBoxBody(f, "Crate", {0, 1, 0}, Vec3(1), 50);
    box->useGravity = false;
    box->SetVelocity({0, 0, 6});
    auto* log = f.Add<ContactLog>(&box->gameObject());
    // Keep pushing into the wall for a while: still one contact.
    for (int i = 0; i < 150; ++i) {
        if (!log->collisions.empty()) box->AddForce({0, 0, 500});
        f.Step(1, 0.02f);
    }
    ASSERT_EQ(log->collisions.size(), 1u);
    const Contact& c = log->collisions[0];
    EXPECT_EQ(c.gameObject, &wall->gameObject());
    EXPECT_EQ(c.gameObject->name, "Wall");
    EXPECT_EQ(c.gameObject->tag, "Duvar");
    EXPECT_EQ(c.collider, wall);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(c.relativeVelocity.z, 6, 0.3f);
    ASSERT_FALSE(c.contacts.empty());
    for (const ContactPoint& p : c.contacts) {
        EXPECT_NEAR(p.normal.z, -1, 1e-3f) << "from the wall towards the crate";
        EXPECT_NEAR(p.point.z, 7.5f, 0.05f);
    }
    // The wall hears of the crate, seen from its side.
    ASSERT_EQ(wallLog->collisions.size(), 1u);
    EXPECT_EQ(wallLog->collisions[0].gameObject->name, "Crate");
    EXPECT_EQ(wallLog->collisions[0].rigidbody, box);
    EXPECT_NEAR(wallLog->collisions[0].relativeVelocity.z, -6, 0.3f);
    EXPECT_NEAR(wallLog->collisions[0].contacts[0].normal.z, 1, 1e-3f);
    EXPECT_LT(box->transform().position().z, 7.1f) << "the wall holds";
    // Moving away and back in is a new contact.
    box->SetVelocity({0, 0, -3});
    f.Simulate(1);
    box->SetVelocity({0, 0, 4});
    f.Simulate(2);
    EXPECT_EQ(log->collisions.size(), 2u);
}

TEST(Collisions, AFourColliderCarHittingAWallIsOneContact) {
    SceneFixture f;
    BoxCollider* wall = MakeStaticBox(f, "Wall", {0, 1, 8}, {10, 4, 1});
    Rigidbody* car = MakeFourColliderBody(f, "Car", {0, 1, 0});
    car->useGravity = false;
    // Slightly turned, so more than one of its colliders touches.
    car->transform().SetRotation(math::FromEuler({0, 20, 0}));
    car->SetVelocity({0, 0, 5});
    auto* log = f.Add<ContactLog>(&car->gameObject());
    f.Simulate(2);
    ASSERT_EQ(log->collisions.size(), 1u);
    EXPECT_EQ(log->collisions[0].collider, wall);
}

}  // namespace
