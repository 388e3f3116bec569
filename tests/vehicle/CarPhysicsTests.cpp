// The player car, as the game loads it, over flat ground: suspension, airborne behaviour,
// braking, driving, reversing and sliding.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/MeshFilter.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/CarFixture.h"
#include "vehicle/VehicleMath.h"

namespace {

struct Drive : CarFixture {
    InputSystem input;

    explicit Drive(const Options& o = {}) : CarFixture(o) { engine.AddSystem(input); }
    ~Drive() { engine.RemoveSystem(input); }

    float speed() const { return math::Length(body->velocity()); }
    float forwardSpeed() const { return math::Dot(body->velocity(), car->transform().forward()); }
    int shown() const { return vehicle::DisplayedSpeed(speed()); }
    /// Seconds until `done`, stepping frames; -1 after `limit`.
    template <class Done>
    float TimeUntil(Done done, float limit) {
        for (float t = kFrame; t < limit; t += kFrame) {
            Step();
            if (done()) return t;
        }
        return -1.0f;
    }
};

TEST(WheelOnGround, SettlesWhereTheSpringCarriesTheLoad) {
    Drive d;
    d.Simulate(3.0f);
    EXPECT_LT(d.speed(), 0.01f);
    const float weight = d.body->mass * -Physics::gravity().y;
    float springs = 0.0f;
    for (Wheel* w : d.wheels) {
        springs += w->normalForce;
        // At rest: no spin, no slip, no tyre force to speak of. (The centre of mass sits a
        // little ahead of the middle, so the car rests a touch nose down and its tyres
        // hold it there with a few newtons.)
        EXPECT_NEAR(w->slipRatio, 0.0f, 1e-3f);
        EXPECT_NEAR(w->angularVelocity, 0.0f, 1e-3f);
        EXPECT_LT(math::Length(w->roadForce), 0.005f * w->normalForce);
        EXPECT_NEAR(w->fullCompressionSpringForce, 2.0f * 0.25f * weight, 1.0f);
    }
    EXPECT_NEAR(springs, weight, weight * 0.01f);
    EXPECT_NEAR(d.wheels[0]->compression, 0.5f, 0.06f);
}

TEST(WheelInTheAir, HangsLowAndBrakesToAStopInOneStep) {
    Drive d({.position = {0, 50, 0}, .ground = false});
    GameObject* model = d.Make("Model", &d.wheels[3]->gameObject());
    d.wheels[3]->model = model;
    d.Step(2);
    Wheel* w = d.wheels[3];
    EXPECT_FLOAT_EQ(w->compression, 0.1f);
    EXPECT_EQ(w->KaymaMiktari, 0.0f);
    EXPECT_NEAR(model->transform().localPosition().y, (0.1f - 1.0f) * w->suspensionTravel, 1e-6f);
    // Full brake on a free wheel spinning at 10 rad/s: 4000 N·m over 0.02 s on 2.2 kg·m²
    // takes 36 rad/s off, so one step stops it (and never spins it backwards).
    d.controller->wheels.clear();  // keep the controller from writing the commands
    w->driveTorque = 0.0f;
    w->drivetrainInertia = 0.0f;
    w->driveFrictionTorque = 0.0f;
    w->brake = 1.0f;
    w->angularVelocity = 10.0f;
    w->OnFixedStep();
    EXPECT_EQ(w->angularVelocity, 0.0f);
    w->brake = 0.0f;
    w->angularVelocity = 10.0f;
    w->OnFixedStep();
    EXPECT_NEAR(w->angularVelocity, 10.0f - 0.02f * 10.0f / 2.2f, 1e-4f);
}

TEST(WheelOnGround, HitCloserThanTheRadiusPushesBeyondFullCompression) {
    SceneFixture f;
    GameObject* ground = f.Make("Zemin");
    MeshLibrary::Build(nlohmann::json{{"shape", "plane"}, {"size", {100, 100}}},
                       ground->AddComponent<MeshFilter>()->mesh);
    ground->AddComponent<MeshCollider>();
    GameObject* car = f.Make("Araba");
    car->transform().SetPosition({0, 0.2f, 0});
    auto* body = car->AddComponent<Rigidbody>();
    body->SetMass(1000.0f);
    body->isKinematic = true;
    car->AddComponent<BoxCollider>()->size = {1, 1, 1};
    Wheel* w = f.Make("Teker", car)->AddComponent<Wheel>();
    w->grip = 1.0f;
    f.Step(3);
    // Mount 0.2 m above the ground, radius 0.34 m: 1 - (0.2 - 0.34) / 0.2 = 1.7.
    EXPECT_NEAR(w->normalForce, 1.7f * w->fullCompressionSpringForce, 0.01f * w->normalForce);
    EXPECT_EQ(w->compression, 1.0f);  // the stored value is clamped after the forces
}

TEST(CarDrive, FullThrottleRunsThroughTheGears) {
    Drive d;
    d.Simulate(1.0f);
    d.input.SetKey(KeyCode::UpArrow, true);
    int topGear = 0;
    const float t = d.TimeUntil(
        [&] {
            topGear = std::max(topGear, d.drivetrain->gear);
            return d.shown() >= 100;
        },
        20.0f);
    EXPECT_GT(t, 0.0f);
    EXPECT_GE(topGear, 3);
    EXPECT_GT(d.forwardSpeed(), 20.0f);
    // The engine never shows less than idle.
    EXPECT_GE(d.drivetrain->rpm, 800.0f);
}

TEST(CarDrive, BrakingStopsTheCar) {
    Drive d;
    d.Simulate(0.5f);
    d.body->SetVelocity(d.car->transform().forward() * 20.0f);
    d.input.SetKey(KeyCode::DownArrow, true);
    // 20 m/s to rest: the brake builds up over a second, then the tyres hold it.
    const float t = d.TimeUntil([&] { return d.forwardSpeed() < 0.5f; }, 10.0f);
    EXPECT_GT(t, 1.0f);
    EXPECT_LT(t, 4.0f);
}

TEST(CarDrive, HoldingTheBrakeAtRestReversesTheCar) {
    Drive d;
    d.Simulate(1.0f);
    d.input.SetKey(KeyCode::DownArrow, true);
    d.Simulate(4.0f);
    EXPECT_EQ(d.drivetrain->gear, 0);
    EXPECT_TRUE(d.controller->GeriGidebilir);
    EXPECT_LT(d.forwardSpeed(), -2.0f);
    // Reverse is held to a modest speed.
    d.Simulate(6.0f);
    EXPECT_LE(d.shown(), 45);
    EXPECT_LE(d.drivetrain->rpm, 3200.0f);
    // Gas brakes the reversing car and then drives it forward again.
    d.input.SetKey(KeyCode::DownArrow, false);
    d.input.SetKey(KeyCode::UpArrow, true);
    d.Simulate(5.0f);
    EXPECT_GE(d.drivetrain->gear, 2);
    EXPECT_GT(d.forwardSpeed(), 2.0f);
}

TEST(CarDrive, HandbrakeAtSpeedSlidesTheRear) {
    const nlohmann::json looseRear = {{"type", "Wheel"}, {"grip", 0.9}};
    Drive d({.car = {{"children",
                      {{{"name", "RLTeker"}, {"components", {looseRear}}},
                       {{"name", "RRTeker"}, {"components", {looseRear}}}}}}});
    d.Simulate(0.5f);
    d.body->SetVelocity(d.car->transform().forward() * 28.0f);
    d.Step();
    d.input.SetKey(KeyCode::LeftArrow, true);
    d.input.SetKey(KeyCode::Space, true);
    float peak = 0.0f;
    for (int i = 0; i < 120; ++i) {
        d.Step();
        peak = std::max(peak, std::fabs(d.wheels[2]->KaymaMiktari));
    }
    EXPECT_GT(peak, 12.0f);
}

TEST(CarDrive, NeutralEngineTwistsTheBody) {
    Drive d({.position = {0, 50, 0}, .ground = false});
    d.body->useGravity = false;
    d.controller->SetEnabled(false);
    d.drivetrain->automatic = false;
    d.drivetrain->gear = 1;
    d.drivetrain->throttle = 1.0f;
    d.Simulate(0.5f);
    EXPECT_GT(d.drivetrain->rpm, 1500.0f);
    // The reaction of the free-revving engine turns the body the other way round its axis.
    EXPECT_LT(d.body->angularVelocity().z, -1e-3f);
}

TEST(CarDrive, SameDriveTwiceGivesTheSameResult) {
    auto run = [] {
        Drive d;
        d.input.SetKey(KeyCode::UpArrow, true);
        d.Simulate(2.0f);
        d.input.SetKey(KeyCode::RightArrow, true);
        d.Simulate(1.5f);
        return d.car->transform().position();
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
