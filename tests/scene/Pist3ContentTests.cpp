// Pist3 as the game loads it from assets/: the ground never rises through the road, every
// reset point, gift point and pickup stands on the asphalt, checked with the track's own
// colliders, and a drive along the road passes the lap's gates once each, in order.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "laps/KontrolNoktasi.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshShapes.h"
#include "platform/scene/JsonFile.h"
#include "support/GameScenes.h"
#include "support/SceneFixture.h"

namespace {

struct Pist3 : ::testing::Test {
    SceneFixture f;
    Json file;
    std::vector<shapes::SplineSample> centreLine;
    float halfWidth = 0;

    void SetUp() override {
        ASSERT_TRUE(LoadGameScene(f, "pist3.json", 5));
        f.Step(1);  // colliders exist from the first step on
        Result<Json> read = ReadJsonFile(GameAssets() + "/scenes/pist3.json");
        ASSERT_TRUE(read.ok());
        file = read.value();
        for (const Json& o : file["objects"])
            if (o.value("name", "") == "Yol")
                for (const Json& c : o["components"])
                    if (c.value("type", "") == "MeshFilter") {
                        std::vector<Vec3> points;
                        for (const Json& p : c["mesh"]["points"])
                            points.emplace_back(p[0].get<float>(), p[1].get<float>(),
                                                p[2].get<float>());
                        centreLine = shapes::SampleClosedSpline(points, 2.0f);
                        halfWidth = c["mesh"]["width"].get<float>() * 0.5f;
                    }
        ASSERT_FALSE(centreLine.empty());
    }
    /// The name of the first solid surface straight below `p`, from `above` metres over it.
    std::string Below(const Vec3& p, float above = 40.0f) const {
        RaycastHit hit;
        if (!Physics::Raycast(p + Vec3(0, above, 0), {0, -1, 0}, hit, above + 10.0f,
                              QueryTriggers::Ignore))
            return "";
        return hit.gameObject()->name;
    }
    std::vector<Vec3> ChildrenOf(const std::string& name) const {
        std::vector<Vec3> out;
        for (const Json& o : file["objects"])
            if (o.value("name", "") == name)
                for (const Json& c : o["children"])
                    out.emplace_back(c["position"][0].get<float>(), c["position"][1].get<float>(),
                                     c["position"][2].get<float>());
        return out;
    }
};

// Seen from above, the road is the first surface all along its centre and near both edges:
// no cell of the ground, cut into the slope beside it, rises through it. The jump's ramp is
// the one thing lying on it.
TEST_F(Pist3, TheGroundNeverRisesThroughTheRoad) {
    int checked = 0;
    for (const shapes::SplineSample& s : centreLine) {
        const Vec3 side = math::Normalize(math::Cross(math::kUp, s.tangent));
        for (float across : {-halfWidth + 0.4f, 0.0f, halfWidth - 0.4f}) {
            const std::string top = Below(s.position + side * across);
            ASSERT_TRUE(top == "Yol" || top == "Rampa1")
                << top << " above the road at " << s.distance << " m, " << across << " across";
            ++checked;
        }
    }
    EXPECT_GT(checked, 1500);
}

TEST_F(Pist3, ResetPointsGiftPointsAndPickupsAreOnTheRoad) {
    std::vector<Vec3> points = ChildrenOf("YenilemeNoktalari");
    ASSERT_FALSE(points.empty());
    const std::vector<Vec3> gifts = ChildrenOf("HediyeNoktalari");
    ASSERT_FALSE(gifts.empty());
    points.insert(points.end(), gifts.begin(), gifts.end());
    for (const Json& o : file["objects"])
        if (o.value("prefab", "") == "Puan200Toplama")
            points.emplace_back(o["position"][0].get<float>(), o["position"][1].get<float>(),
                                o["position"][2].get<float>());
    for (const Vec3& p : points) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y << ", " << p.z);
        EXPECT_EQ(Below(p, 3.0f), "Yol");
        RaycastHit hit;
        ASSERT_TRUE(
            Physics::Raycast(p + Vec3(0, 3, 0), {0, -1, 0}, hit, 10.0f, QueryTriggers::Ignore));
        EXPECT_NEAR(hit.point.y, p.y, 0.1f) << "at road height";
    }
}

// The lap's gates as the lap counter sees them: the children of "Turlar" with a gate, in
// order. Driving the road's centre line once round from its first point (just behind the
// start line), a car's path passes the start/finish line first and then every checkpoint
// once, in order; driven the wrong way round it passes none. Each gate stands on the
// asphalt, so a car on the road is inside its height.
TEST_F(Pist3, ALapAlongTheRoadPassesEveryGateOnceInOrder) {
    GameObject* laps = f.scene().Find("Turlar");
    ASSERT_NE(laps, nullptr);
    std::vector<const KontrolNoktasi*> gates;
    for (const auto& child : laps->children())
        if (const KontrolNoktasi* gate = child->GetComponent<KontrolNoktasi>())
            gates.push_back(gate);
    ASSERT_GE(gates.size(), 4u) << "a start/finish line and at least three checkpoints";
    for (const KontrolNoktasi* gate : gates) {
        const Vec3 at = gate->transform().position();
        SCOPED_TRACE(gate->gameObject().name);
        EXPECT_EQ(Below(at, 3.0f), "Yol");
    }

    const Vec3 carHeight{0, 0.6f, 0};
    auto passes = [&](bool forward) {
        std::vector<int> order;
        const std::size_t n = centreLine.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t a = forward ? k : n - 1 - k;
            const std::size_t b = forward ? (k + 1) % n : (2 * n - 2 - k) % n;
            for (std::size_t g = 0; g < gates.size(); ++g) {
                float fraction = 0;
                if (gates[g]->Gecildi(centreLine[a].position + carHeight,
                                      centreLine[b].position + carHeight, fraction))
                    order.push_back(static_cast<int>(g));
            }
        }
        return order;
    };
    std::vector<int> inOrder(gates.size());
    for (std::size_t g = 0; g < gates.size(); ++g) inOrder[g] = static_cast<int>(g);
    EXPECT_EQ(passes(true), inOrder);
    EXPECT_TRUE(passes(false).empty());
}

}  // namespace
