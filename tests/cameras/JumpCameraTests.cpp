// The chase camera over Pist1's first jump: the car is sent at the ramp, and in the air it
// rises in the view instead of staying pinned at one height on the screen; after landing
// the camera catches up without a jolt and rides rigidly with the car again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cameras/ArabaKameraKontrol.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "support/GameScenes.h"
#include "support/SceneFixture.h"
#include "vehicle/CarController.h"
#include "vehicle/Wheel.h"

namespace {

constexpr float kStep = 0.02f;  // one physics step a frame

struct Sample {
    bool airborne = false;
    float lift = 0.0f;     ///< m, the camera's lift over its rigid height
    float screenY = 0.0f;  ///< px, the car on the screen
    float cameraY = 0.0f;  ///< m
    float targetY = 0.0f;  ///< m, the camera target on the car
};

class Pist1Jump : public ::testing::Test {
protected:
    void SetUp() override {
        f.engine.screen.width = 1280;
        f.engine.screen.height = 720;
        ASSERT_TRUE(LoadGameScene(f, "pist1.json", 1));
        f.Step(1, kStep);
        car = f.scene().Find("Araba1");
        target = f.scene().Find("Araba1KameraHedefi");
        ASSERT_TRUE(car && target);
        for (Camera* c : f.scene().FindObjectsOfType<Camera>())
            if (auto* k = c->GetComponent<ArabaKameraKontrol>()) chase = k;
        ASSERT_TRUE(chase);
        wheels = car->GetComponentsInChildren<Wheel>();
        ASSERT_EQ(wheels.size(), 4u);
    }

    /// Puts the car on the road 45 m short of a ramp, heading up it at `speed`, with the
    /// chase camera already behind it.
    void SendAtTheRamp(const char* name, float speed) {
        const GameObject* ramp = f.scene().Find(name);
        ASSERT_TRUE(ramp);
        // A ramp rises along its own forward axis.
        const float yaw = ramp->transform().eulerAngles().y;
        const Quat heading = math::FromEuler({0.0f, yaw, 0.0f});
        const Vec3 forward = heading * math::kForward;
        const Vec3 start = ramp->transform().position() - forward * 45.0f;
        car->transform().SetPositionAndRotation({start.x, 0.47f, start.z}, heading);
        Rigidbody* body = car->GetComponent<Rigidbody>();
        body->SetVelocity(forward * speed);
        body->SetAngularVelocity({0, 0, 0});
        car->GetComponent<CarController>()->Gaz = true;
        chase->transform().SetEulerAngles({chase->y, yaw, 0.0f});
    }

    Sample Take() const {
        Sample s;
        s.airborne = std::all_of(wheels.begin(), wheels.end(),
                                 [](const Wheel* w) { return w->suspensionForce == Vec3(0.0f); });
        s.lift = chase->airLift();
        s.screenY =
            chase->GetComponent<Camera>()->WorldToScreenPoint(car->transform().position()).y;
        s.cameraY = chase->transform().position().y;
        s.targetY = target->transform().position().y;
        return s;
    }

    std::vector<Sample> Drive(float seconds) {
        std::vector<Sample> out;
        const int steps = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 0; i < steps; ++i) {
            f.Step(1, kStep);
            out.push_back(Take());
        }
        return out;
    }

    SceneFixture f;
    GameObject* car = nullptr;
    GameObject* target = nullptr;
    ArabaKameraKontrol* chase = nullptr;
    std::vector<Wheel*> wheels;
};

class Pist1Jumps : public Pist1Jump, public ::testing::WithParamInterface<const char*> {};

TEST_P(Pist1Jumps, TheCarRisesInTheViewAndTheCameraCatchesUpAfterLanding) {
    SendAtTheRamp(GetParam(), 27.0f);
    const std::vector<Sample> run = Drive(6.0f);

    // The jump: from where the car starts up the ramp to where it is back on the road.
    const float roadY = run.front().targetY;
    const auto ramp = std::find_if(run.begin(), run.end(),
                                   [&](const Sample& s) { return s.targetY > roadY + 0.05f; });
    ASSERT_NE(ramp, run.end()) << "the car never went up the ramp";
    const auto takeoff = std::find_if(ramp, run.end(), [](const Sample& s) { return s.airborne; });
    ASSERT_NE(takeoff, run.end()) << "the car never left the ground";
    const auto landing =
        std::find_if(takeoff, run.end(), [](const Sample& s) { return !s.airborne; });
    ASSERT_NE(landing, run.end()) << "the car never landed";
    ASSERT_GT(landing - takeoff, 10) << "a jump, not a bump";
    // On the road up to the ramp the camera rides rigidly at the car's height.
    for (auto s = run.begin(); s != ramp; ++s) EXPECT_EQ(s->lift, 0.0f) << s - run.begin();

    // Up the ramp and off it the car climbs up the screen, and the camera stays below it.
    const float roadScreenY = (ramp - 1)->screenY;
    float highest = roadScreenY, lowestLift = 0.0f;
    for (auto s = ramp; s != landing; ++s) {
        highest = std::max(highest, s->screenY);
        lowestLift = std::min(lowestLift, s->lift);
    }
    EXPECT_GT(highest - roadScreenY, 0.015f * 720.0f);
    EXPECT_LT(lowestLift, -0.1f);

    // No jolt: the camera's vertical speed changes by far less from step to step than the
    // car's does when it goes up the ramp and hits the road again.
    float cameraJolt = 0.0f, carJolt = 0.0f;
    for (auto s = ramp; s + 2 < run.end(); ++s) {
        cameraJolt = std::max(cameraJolt,
                              std::fabs(s[2].cameraY - 2.0f * s[1].cameraY + s[0].cameraY) / kStep);
        carJolt =
            std::max(carJolt, std::fabs(s[2].targetY - 2.0f * s[1].targetY + s[0].targetY) / kStep);
    }
    EXPECT_LT(cameraJolt, 0.5f * carJolt);

    // Two seconds after landing it rides rigidly with the car again.
    const auto settled = landing + static_cast<int>(2.0f / kStep);
    ASSERT_LT(settled + 10, run.end());
    for (auto s = settled; s != settled + 10; ++s) EXPECT_EQ(s->lift, 0.0f) << s - run.begin();
}

INSTANTIATE_TEST_SUITE_P(BothRamps, Pist1Jumps, ::testing::Values("Rampa1", "Rampa2"));

TEST_F(Pist1Jump, WithTheSpringOffTheCameraRidesRigidlyThroughTheJump) {
    chase->HavadaYayHizi = 0.0f;
    SendAtTheRamp("Rampa1", 27.0f);
    bool flew = false;
    for (const Sample& s : Drive(3.0f)) {
        flew = flew || s.airborne;
        EXPECT_EQ(s.lift, 0.0f);
    }
    EXPECT_TRUE(flew);
}

TEST_F(Pist1Jump, ACarPutBackOnTheRoadDoesNotSendTheCameraFlying) {
    f.Simulate(1.0f, kStep);
    ASSERT_EQ(chase->airLift(), 0.0f);
    // As the refresh button does: 1.5 m above the road, to drop onto its wheels.
    car->transform().SetPosition(car->transform().position() + Vec3(0, 1.5f, 0));
    f.Step(1, kStep);
    const Sample dropped = Take();
    EXPECT_EQ(dropped.lift, 0.0f) << "nothing to catch up with at once";
    const std::vector<Sample> run = Drive(3.0f);
    // The camera comes down with the car, never above where the car was put.
    float highest = dropped.cameraY;
    for (const Sample& s : run) highest = std::max(highest, s.cameraY);
    EXPECT_LE(highest, dropped.cameraY + 0.01f);
    EXPECT_EQ(run.back().lift, 0.0f);
}

}  // namespace
