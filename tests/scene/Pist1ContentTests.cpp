// Pist1 as the game loads it from assets/: where its gifts, its paint booth and the floor
// under it lie, checked with the track's own colliders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshShapes.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/SceneLoader.h"
#include "support/GameScenes.h"
#include "support/SceneFixture.h"
#include "traffic/DusmeSiniri.h"

namespace {

struct Pist1 : ::testing::Test {
    SceneFixture f;
    std::vector<shapes::SplineSample> centreLine;
    float halfWidth = 0;

    void SetUp() override {
        ASSERT_TRUE(LoadGameScene(f, "pist1.json", 1));
        f.Step(1);  // colliders exist from the first step on
        // The road as the file describes it: control points and a width.
        Result<Json> file = ReadJsonFile(GameAssets() + "/scenes/pist1.json");
        ASSERT_TRUE(file.ok());
        for (const Json& o : file.value()["objects"])
            if (o.value("name", "") == "Yol")
                for (const Json& c : o["components"])
                    if (c.value("type", "") == "MeshFilter") {
                        std::vector<Vec3> points;
                        for (const Json& p : c["mesh"]["points"])
                            points.emplace_back(p[0].get<float>(), p[1].get<float>(),
                                                p[2].get<float>());
                        centreLine = shapes::SampleClosedSpline(points, 0.5f);
                        halfWidth = c["mesh"]["width"].get<float>() * 0.5f;
                    }
        ASSERT_FALSE(centreLine.empty());
    }

    /// m, across from the road's centre line (heights ignored).
    float FromCentreLine(const Vec3& p) const {
        float best = std::numeric_limits<float>::max();
        for (const shapes::SplineSample& s : centreLine)
            best = std::min(best, math::Length(Vec3(p.x - s.position.x, 0, p.z - s.position.z)));
        return best;
    }
    /// The solid surface straight below `p` (triggers are passed through).
    GameObject* Below(const Vec3& p) const {
        RaycastHit hit;
        if (!Physics::Raycast(p + Vec3(0, 5, 0), {0, -1, 0}, hit, 20.0f, QueryTriggers::Ignore))
            return nullptr;
        return hit.gameObject();
    }
};

TEST_F(Pist1, EveryGiftPointLiesOnTheRoad) {
    GameObject* points = f.scene().Find("HediyeNoktalari");
    ASSERT_NE(points, nullptr);
    ASSERT_FALSE(points->children().empty());
    for (const auto& point : points->children()) {
        SCOPED_TRACE(point->name);
        const Vec3 p = point->transform().position();
        GameObject* ground = Below(p);
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->name, "Yol");
        EXPECT_LE(FromCentreLine(p), halfWidth);
    }
}

TEST_F(Pist1, ThePaintGateStandsOnADrivablePadBesideTheRoadNotAcrossIt) {
    std::vector<GameObject*> gates = f.scene().FindWithTag("Boya");
    ASSERT_EQ(gates.size(), 1u);
    const BoxCollider* volume = gates[0]->GetComponent<BoxCollider>();
    ASSERT_NE(volume, nullptr);
    const Transform& t = gates[0]->transform();
    // No part of the road's width reaches into the gate's volume.
    const Vec3 half = volume->size * t.lossyScale() * 0.5f;
    for (const shapes::SplineSample& s : centreLine) {
        const Vec3 across = math::Normalize(math::Cross(math::kUp, s.tangent));
        for (float x = -halfWidth; x <= halfWidth; x += 0.5f) {
            const Vec3 local = t.InverseTransformPoint(s.position + across * x) - volume->center;
            const bool inside = std::abs(local.x) <= half.x && std::abs(local.y) <= half.y &&
                                std::abs(local.z) <= half.z;
            ASSERT_FALSE(inside) << "the road at " << s.distance << " m runs through the gate";
        }
    }
    // Under the gate and on the way to it from the road there is something to drive on
    // other than grass.
    const Vec3 centre = t.TransformPoint(volume->center);
    GameObject* ground = Below(centre);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->name, "BoyaCebi");
    EXPECT_LT(FromCentreLine(centre), 30.0f) << "the booth is beside the track";
}

TEST_F(Pist1, TheFloorUnderTheTrackPutsTheCarBackAtItsStart) {
    const DusmeSiniri* floor = f.scene().FindObjectOfType<DusmeSiniri>();
    ASSERT_NE(floor, nullptr);
    GameObject* car = f.scene().Find("Araba1");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(floor->ArabaNesnesi.get(), car);
    // Lower than anything a car can drive on, and the car's start pose as the way back.
    for (const shapes::SplineSample& s : centreLine) EXPECT_GT(s.position.y, floor->AltSinir + 5);
    EXPECT_LT(math::Distance(floor->transform().position(), Vec3(2.5f, 0.47f, -190.0f)), 1e-4f);
}

}  // namespace
