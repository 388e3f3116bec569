// The real tracks: reset points all along the road, the skid-mark builder in place, and
// a barrier that a car at top speed cannot climb.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshShapes.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/SceneLoader.h"
#include "support/SceneFixture.h"
#include "support/SilentAudio.h"
#include "traffic/ArabaYenile.h"
#include "vehicle/Skidmarks.h"

namespace {

std::string Assets() {
    const char* root = std::getenv("KORAVEN_ROOT");
    return std::string(root && *root ? root : KORAVEN_TEST_ROOT) + "/assets";
}

/// A track scene as the game loads it, with its road's centre line.
struct Track {
    SceneFixture f;
    SilentAudio audio{f.engine};
    std::vector<shapes::SplineSample> centreLine;

    explicit Track(const std::string& file) {
        auto prefabs = std::make_shared<PrefabLibrary>(Assets() + "/prefabs");
        Result<std::unique_ptr<Scene>> scene =
            LoadSceneFromFile(Assets() + "/scenes/" + file, prefabs, 1);
        if (!scene.ok()) throw std::runtime_error(scene.error());
        f.engine.SetScene(std::move(scene.value()));
        f.Step(1);
        Result<Json> json = ReadJsonFile(Assets() + "/scenes/" + file);
        for (const Json& o : json.value()["objects"])
            if (o.value("name", "") == "Yol")
                for (const Json& c : o["components"])
                    if (c.value("type", "") == "MeshFilter") {
                        std::vector<Vec3> points;
                        for (const Json& p : c["mesh"]["points"])
                            points.emplace_back(p[0].get<float>(), p[1].get<float>(),
                                                p[2].get<float>());
                        centreLine = shapes::SampleClosedSpline(points, 1.0f);
                    }
    }
    float FromCentreLine(const Vec3& p) const {
        float best = std::numeric_limits<float>::max();
        for (const shapes::SplineSample& s : centreLine)
            best = std::min(best, math::Length(Vec3(p.x - s.position.x, 0, p.z - s.position.z)));
        return best;
    }
};

}  // namespace

TEST(Pist1Reset, EveryStretchOfRoadHasAResetPointWithinFiftyMetresOnTheRoad) {
    Track t("pist1.json");
    ASSERT_FALSE(t.centreLine.empty());
    auto* yenile = t.f.scene().FindObjectOfType<ArabaYenile>();
    ASSERT_NE(yenile, nullptr);
    const auto& points = yenile->gameObject().children();
    ASSERT_FALSE(points.empty());
    for (const auto& p : points) EXPECT_LT(t.FromCentreLine(p->transform().position()), 2.0f);
    // Points at most 100 m apart along the road put every spot within 50 m of one.
    for (const shapes::SplineSample& s : t.centreLine) {
        float nearest = 1e9f;
        for (const auto& p : points)
            nearest = std::min(nearest, math::Length(p->transform().position() - s.position));
        ASSERT_LT(nearest, 50.0f) << "at " << s.position.x << ", " << s.position.z;
    }
    EXPECT_NE(t.f.scene().FindObjectOfType<Skidmarks>(), nullptr);
}

TEST(Pist1Reset, AtTopSpeedIntoTurnOneTheBarrierHoldsTheCar) {
    // 214 km/h shown is 47.6 m/s; straight on, or turned a little either way, where the
    // road turns right.
    for (float yaw : {-10.0f, 0.0f, 5.0f, 10.0f, 20.0f}) {
        SCOPED_TRACE(yaw);
        Track t("pist1.json");
        GameObject* car = t.f.scene().Find("Araba1");
        ASSERT_NE(car, nullptr);
        auto* body = car->GetComponent<Rigidbody>();
        const Quat q = math::FromEuler(Vec3(0, yaw, 0));
        car->transform().SetPositionAndRotation(Vec3(0, 0.47f, 230), q);
        body->SetVelocity(q * Vec3(0, 0, 214.0f / 4.5f));
        float highest = 0.0f;
        for (int i = 0; i < 240; ++i) {
            t.f.Step();
            highest = std::max(highest, car->transform().position().y);
        }
        // It may be thrown up along the barrier, but never above its collider.
        EXPECT_LT(highest, 5.0f) << "climbed the barrier";
        // Still between the barriers, not outside the track.
        EXPECT_LT(t.FromCentreLine(car->transform().position()), 14.0f);
    }
}
