#include <gtest/gtest.h>

#include "physics/PhysicsScenes.h"

using namespace physics_scenes;

namespace {

float Yaw(const Rigidbody* body) {
    return math::DeltaAngle(0, body->transform().eulerAngles().y);
}

TEST(WheelCollider, CarSettlesOnItsSuspension) {
    SceneFixture f;
    MakeGround(f);
    WheelCar car = MakeWheelCar(f, "Car", {0, 1.2f, 0});
    f.Simulate(3);
    // The springs hold the car at the target position: wheel centres half way down the
    // 0.3 m travel, 0.35 m above the ground, so the body stands 0.2 + 0.15 + 0.35 up.
    EXPECT_NEAR(car.body->transform().position().y, 0.7f, 0.02f);
    EXPECT_LT(car.speed(), 0.02f);
    EXPECT_NEAR(Yaw(car.body), 0, 0.2f);
    for (WheelCollider* w : car.wheels) {
        ASSERT_TRUE(w->isGrounded());
        WheelCollider::WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.force, 1200 * 9.81f / 4, 150);
        EXPECT_EQ(hit.collider->gameObject().name, "Terrain");
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        Vec3 pos;
        Quat rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 0.35f, 0.02f);
    }
}

TEST(WheelCollider, CarDrivesSteersAndBrakes) {
    SceneFixture f;
    MakeGround(f, 400, 40);
    WheelCar car = MakeWheelCar(f, "Car", {0, 0.75f, -150});
    f.Simulate(1);

    // Drive straight: rear-wheel drive.
    car.wheels[2]->motorTorque = car.wheels[3]->motorTorque = 600;
    f.Simulate(4);
    const Vec3 afterDrive = car.body->transform().position();
    EXPECT_GT(afterDrive.z, -150 + 20);
    EXPECT_NEAR(afterDrive.x, 0, 0.3f);
    EXPECT_GT(car.body->velocity().z, 8);
    EXPECT_NEAR(Yaw(car.body), 0, 1);
    EXPECT_GT(car.wheels[0]->rpm(), 100) << "free front wheels roll along";
    const float rollingRpm = car.body->velocity().z / 0.35f * 60 / (2 * math::kPi);
    EXPECT_NEAR(car.wheels[0]->rpm(), rollingRpm, rollingRpm * 0.05f);

    // Steer right: the car turns to +X and yaws clockwise seen from above.
    car.Steer(15);
    f.Simulate(2);
    EXPECT_GT(Yaw(car.body), 20);
    EXPECT_GT(car.body->transform().position().x, afterDrive.x + 2);
    car.Steer(0);

    // Brake hard: it stops and stays stopped.
    car.Motor(0);
    car.Brake(3000);
    f.Simulate(4);
    EXPECT_LT(car.speed(), 0.05f);
    const Vec3 stopped = car.body->transform().position();
    f.Simulate(1);
    EXPECT_LT(math::Distance(car.body->transform().position(), stopped), 0.02f);
    for (WheelCollider* w : car.wheels) EXPECT_NEAR(w->rpm(), 0, 1);
}

TEST(WheelCollider, SlidesWhenPushedSidewaysHarderThanItsGrip) {
    SceneFixture f;
    MakeGround(f);
    WheelCar car = MakeWheelCar(f, "Car", {0, 0.75f, 0});
    f.Simulate(1);
    // Below the grip the tyres give way only as far as their slip needs (a few centimetres
    // a second at a quarter g); beyond it the car slides off.
    struct Case {
        float push;  // N along +X
        bool slides;
    };
    for (const Case& c : {Case{3000, false}, Case{20000, true}}) {
        SCOPED_TRACE(c.push);
        const float x0 = car.body->transform().position().x;
        for (int i = 0; i < 50; ++i) {
            car.body->AddForce({c.push, 0, 0});
            f.Step(1, 0.02f);
        }
        const float moved = car.body->transform().position().x - x0;
        if (c.slides) {
            EXPECT_GT(moved, 1);
            WheelCollider::WheelHit hit;
            ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
            EXPECT_GT(hit.sidewaysSlip, 1);
        } else {
            EXPECT_LT(std::fabs(moved), 0.2f);
            EXPECT_LT(std::fabs(car.body->velocity().x), 0.15f);
        }
        f.Simulate(2);
    }
}

TEST(WheelCollider, AirborneWheelSpinsFreelyUnderMotorTorque) {
    SceneFixture f;
    WheelCar car = MakeWheelCar(f, "Car", {0, 50, 0});
    car.body->isKinematic = true;
    car.wheels[0]->motorTorque = 10;
    f.Simulate(1);
    EXPECT_FALSE(car.wheels[0]->isGrounded());
    WheelCollider::WheelHit hit;
    EXPECT_FALSE(car.wheels[0]->GetGroundHit(hit));
    // Spin inertia of a 20 kg disc of 0.35 m: 1.225 kg·m²; 10 N·m for 1 s.
    const float expectedRpm = 10 / 1.225f * 60 / (2 * math::kPi);
    EXPECT_NEAR(car.wheels[0]->rpm(), expectedRpm, expectedRpm * 0.03f);
    car.wheels[0]->motorTorque = 0;
    car.wheels[0]->brakeTorque = 50;
    f.Simulate(1);
    EXPECT_FLOAT_EQ(car.wheels[0]->rpm(), 0);
    Vec3 pos;
    Quat rot;
    car.wheels[0]->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 50 - 0.2f - 0.3f, 1e-3f) << "hangs at full travel";
}

}  // namespace
