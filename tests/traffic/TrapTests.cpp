// Falling-object traps: the car passing through the trigger pushes the trap's rocks off
// their ledge, once, and nothing but the car's colliders sets it off.

#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "support/CarFixture.h"
#include "traffic/ObjeDusur.h"

namespace {

nlohmann::json Rock(const std::string& name, float z) {
    return {
        {"name", name},
        {"position", {-4, 0.5, z}},
        {"components",
         {{{"type", "Rigidbody"}, {"mass", 60}}, {{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}};
}

/// The car at the origin heading +z; a trap volume 15 m ahead across the road, with two
/// rocks on its left, one bodiless marker and one empty reference in its list.
struct Trap : CarFixture {
    ObjeDüşür* trap = nullptr;
    GameObject* rock1 = nullptr;
    GameObject* rock2 = nullptr;

    Trap()
        : CarFixture(Options{
              .objects = {Rock("Kaya1", 20),
                          Rock("Kaya2", 22),
                          {{"name", "Isaret"}, {"position", {-4, 0, 30}}},
                          {{"name", "Tuzak"},
                           {"position", {0, 1, 15}},
                           {"components",
                            {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {8, 2, 2}}},
                             {{"type", "ObjeDüşür"},
                              {"DüşecekObje",
                               {{{"ref", "Kaya1"}},
                                {{"ref", "Isaret"}},
                                nullptr,
                                {{"ref", "Kaya2"}}}}}}}}}}) {
        trap = scene().Find("Tuzak")->GetComponent<ObjeDüşür>();
        rock1 = scene().Find("Kaya1");
        rock2 = scene().Find("Kaya2");
        Simulate(0.5f);
    }
    Vec3 Velocity(GameObject* rock) const { return rock->GetComponent<Rigidbody>()->velocity(); }
};

}  // namespace

TEST(ObjeDusur, TheCarPassingThroughPushesEveryRockOnceSidewaysAndUp) {
    Trap t;
    EXPECT_FALSE(t.trap->Kullanıldı);
    t.body->SetVelocity(t.car->transform().forward() * 15.0f);
    float peakX = 0.0f;
    for (int i = 0; i < 90 && !t.trap->Kullanıldı; ++i) t.Step();
    ASSERT_TRUE(t.trap->Kullanıldı);
    for (int i = 0; i < 3; ++i) {
        t.Step();
        peakX = std::max(peakX, t.Velocity(t.rock1).x);
    }
    // 15000 N for one 0.02 s step on 60 kg: 5 m/s sideways, whatever else the rock meets.
    EXPECT_NEAR(peakX, 5.0f, 0.6f);
    EXPECT_GT(t.Velocity(t.rock2).x, 3.0f);
    // Further contacts with the used trap push nothing.
    t.Simulate(2.0f);
    const Vec3 before = t.Velocity(t.rock1);
    auto* box = t.car->GetComponentInChildren<BoxCollider>();
    ASSERT_NE(box, nullptr);
    t.trap->OnTriggerEnter(*box);
    t.Step();
    EXPECT_LT(t.Velocity(t.rock1).x - before.x, 0.5f);
}

TEST(ObjeDusur, OtherCollidersNeitherFireNorUseUpTheTrap) {
    Trap t;
    GameObject* stray = t.Make("Top");
    stray->tag = "Untagged";
    auto* collider = stray->AddComponent<SphereCollider>();
    t.trap->OnTriggerEnter(*collider);
    t.Step();
    EXPECT_FALSE(t.trap->Kullanıldı);
    EXPECT_LT(math::Length(t.Velocity(t.rock1)), 0.1f);
}

TEST(ObjeDusur, ATrapWithNothingToDropStillFiresOnceHarmlessly) {
    Trap t;
    t.trap->DüşecekObje.clear();
    auto* box = t.car->GetComponentInChildren<BoxCollider>();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->gameObject().tag, "ArabaCollider");
    t.trap->OnTriggerEnter(*box);
    EXPECT_TRUE(t.trap->Kullanıldı);
    t.Step();
    EXPECT_LT(math::Length(t.Velocity(t.rock1)), 0.1f);
}
