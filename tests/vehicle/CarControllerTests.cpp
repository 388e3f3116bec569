// Command shaping of the player car: steering rates, pedals, traction control, the
// reverse latch, the throttle ramp after a shift, tilt steering, lamps and the speed label.
// The player car as the game loads it, floating without gravity and with its wheels at
// rest, so its speed is what the test sets.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "support/CarFixture.h"
#include "vehicle/AerodynamicResistance.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/VehicleMath.h"
#include "vehicle/Wheel.h"

namespace {

struct Controller : CarFixture {
    InputSystem input;
    Wheel* front = wheels[0];
    Text* speedLabel = nullptr;

    Controller()
        : CarFixture({.ground = false, .beforeSetUp = [](CarFixture& f) {
                          f.controller->HızTextNesnesi = f.Make("Hiz")->AddComponent<Text>();
                      }}) {
        speedLabel = controller->HızTextNesnesi.get();
        engine.AddSystem(input);
        body->useGravity = false;
        // The wheels keep the spin, slip and commands they are given: no tyre forces.
        for (Wheel* w : wheels) w->SetEnabled(false);
        Step();
    }
    ~Controller() { engine.RemoveSystem(input); }

    /// Runs one frame with keys changed at its start.
    void Press(KeyCode key) {
        input.SetKey(key, true);
        Step();
    }
    void Release(KeyCode key) {
        input.SetKey(key, false);
        Step();
    }
    /// Seconds of frames until `done` holds, or -1 after `limit` seconds.
    template <class Done>
    float TimeUntil(Done done, float limit = 5.0f) {
        for (float t = kFrame; t < limit; t += kFrame) {
            Step();
            if (done()) return t;
        }
        return -1.0f;
    }
};

TEST(DisplayedSpeed, RoundsHalvesToEven) {
    const struct {
        float product;
        int shown;
    } cases[] = {{0.0f, 0}, {2.5f, 2}, {3.5f, 4}, {2.49f, 2}, {2.51f, 3}, {37.2f, 37}};
    for (const auto& c : cases)
        EXPECT_EQ(vehicle::DisplayedSpeed(c.product / 4.5f), c.shown) << c.product;
}

TEST(CarController, SpeedLabelShowsTheDisplayedSpeed) {
    Controller c;
    // The air would take a hair off the speed before the label reads it.
    c.body->drag = 0.0f;
    if (auto* air = c.car->GetComponent<AerodynamicResistance>()) air->SetEnabled(false);
    // Speeds whose product with 4.5 comes out exactly at a half in single precision.
    const struct {
        float product;
        const char* label;
    } cases[] = {{2.5f, "2"}, {3.5f, "4"}, {22.5f, "22"}};
    for (const auto& k : cases) {
        float speed = k.product / 4.5f;
        while (speed * 4.5f < k.product) speed = std::nextafter(speed, 100.0f);
        while (speed * 4.5f > k.product) speed = std::nextafter(speed, 0.0f);
        ASSERT_EQ(speed * 4.5f, k.product);
        c.body->SetVelocity({0, 0, speed});
        c.Step();
        EXPECT_EQ(c.speedLabel->text, k.label);
    }
    c.body->SetVelocity({0, 0, 30.0f});
    c.Step();
    EXPECT_EQ(c.speedLabel->text, "135");
}

TEST(CarController, SteeringRateDependsOnSpeed) {
    {
        Controller c;
        c.input.SetKey(KeyCode::RightArrow, true);
        const float t = c.TimeUntil([&] { return c.controller->steering >= 1.0f; });
        EXPECT_NEAR(t, 0.6f, 0.02f);
    }
    {
        Controller c;
        c.body->SetVelocity({0, 0, 10.0f});
        c.input.SetKey(KeyCode::LeftArrow, true);
        const float t = c.TimeUntil([&] { return c.controller->steering <= -1.0f; });
        EXPECT_NEAR(t, 1.1f, 0.02f);
        // Back to centre at the release rate (0.3 s from full lock), sped up further by the
        // correction towards the straight-ahead travel.
        c.input.SetKey(KeyCode::LeftArrow, false);
        const float back = c.TimeUntil([&] { return c.controller->steering >= 0.0f; });
        EXPECT_NEAR(back, 0.12f, 0.03f);
        EXPECT_EQ(c.controller->steering, 0.0f);
    }
}

TEST(CarController, RollingFromOneArrowToTheOtherSteersTheNewWay) {
    Controller c;
    c.Press(KeyCode::LeftArrow);
    EXPECT_EQ(c.controller->steerInput, -1.0f);
    // Left released and right pressed in the same frame.
    c.input.SetKey(KeyCode::LeftArrow, false);
    c.Press(KeyCode::RightArrow);
    EXPECT_EQ(c.controller->steerInput, 1.0f);
    // Both held, one let go: the held one steers.
    c.Press(KeyCode::LeftArrow);
    EXPECT_EQ(c.controller->steerInput, -1.0f);
    c.Release(KeyCode::LeftArrow);
    EXPECT_EQ(c.controller->steerInput, 1.0f);
    c.Release(KeyCode::RightArrow);
    EXPECT_EQ(c.controller->steerInput, 0.0f);
}

TEST(CarController, SteeringNeverPassesItsTarget) {
    Controller c;
    for (const float target : {0.3f, -0.7f, 0.0f, 1.0f, -1.0f}) {
        c.controller->steerInput = target;
        for (int i = 0; i < 10; ++i) {
            const float before = c.controller->steering;
            c.Step(1, 0.3f);
            const float after = c.controller->steering;
            if (before <= target) {
                EXPECT_LE(after, target);
            }
            if (before >= target) {
                EXPECT_GE(after, target);
            }
        }
        EXPECT_EQ(c.controller->steering, target);
    }
}

TEST(CarController, SteeringCorrectsTowardsTheDirectionOfTravel) {
    Controller c;
    c.front->maxSteeringAngle = 30.0f;
    // The car slides to its right at 10 m/s, 15 degrees off its heading: the optimal
    // steering is half right, and steering right gets quicker while short of it.
    const float a = 15.0f * math::kDeg2Rad;
    c.body->SetVelocity({10.0f * std::sin(a), 0, 10.0f * std::cos(a)});
    c.input.SetKey(KeyCode::RightArrow, true);
    const float t = c.TimeUntil([&] { return c.controller->steering >= 0.5f; });
    EXPECT_GT(t, 0.0f);
    EXPECT_LT(t, 0.5f * 1.1f * 0.75f);
}

TEST(CarController, TractionControlCutsTheThrottle) {
    Controller c;
    c.Press(KeyCode::UpArrow);
    EXPECT_EQ(c.controller->throttle, 1.0f);
    // Drive the frame by hand so the drivetrain's slip stays where the test puts it.
    c.engine.clock().deltaTime = 0.1f;
    c.drivetrain->slipRatio = 0.15f;
    c.controller->OnFrame();
    EXPECT_NEAR(c.controller->throttle, 0.9f, 1e-5f);
    EXPECT_TRUE(c.controller->ESP);
    c.controller->OnFrame();
    EXPECT_NEAR(c.controller->throttle, 0.8f, 1e-5f);
    c.drivetrain->slipRatio = 0.05f;
    c.controller->OnFrame();
    EXPECT_EQ(c.controller->throttle, 1.0f);
    EXPECT_FALSE(c.controller->ESP);
    // Switched off, the slip does not matter.
    c.controller->tractionControl = false;
    c.drivetrain->slipRatio = 0.5f;
    c.controller->OnFrame();
    EXPECT_EQ(c.controller->throttle, 1.0f);
    EXPECT_FALSE(c.controller->ESP);
}

TEST(CarController, DriveSlipSetsThePedalRates) {
    // One frame of 0.1 s from throttle 1 and brake 0.5, full pedal travel. Traction control
    // acts from a slip of 0.1; the slower brake build-up and the quicker release from 0.2.
    const struct {
        float slip;
        bool gas, brakePedal;
        float throttle, brake;
        bool esp;
    } cases[] = {
        {0.0999f, true, false, 1.0f, 0.0f, false},   // the pedal position, brake off
        {0.1f, true, false, 0.9f, 0.0f, true},       // cut over twice the release time
        {0.1999f, false, false, 0.8f, 0.3f, false},  // released over 0.5 s
        {0.2f, false, false, 0.0f, 0.0f, false},     // released over 0.1 s
        {0.1999f, false, true, 0.0f, 0.6f, false},   // brake builds up over 1 s
        {0.2f, false, true, 0.0f, 0.51f, false},     // brake builds up over 10 s
    };
    for (const auto& k : cases) {
        Controller c;
        c.engine.clock().deltaTime = 0.1f;
        c.controller->throttle = 1.0f;
        c.controller->brake = 0.5f;
        c.controller->ThrottleDegeri = 1.0f;
        c.controller->ThrottleInputDegeri = 1.0f;
        c.controller->Gaz = k.gas;
        c.controller->Fren = k.brakePedal;
        c.drivetrain->slipRatio = k.slip;
        c.controller->OnFrame();
        EXPECT_NEAR(c.controller->throttle, k.throttle, 1e-5f) << k.slip;
        EXPECT_NEAR(c.controller->brake, k.brake, 1e-5f) << k.slip;
        EXPECT_EQ(c.controller->ESP, k.esp) << k.slip;
    }
}

TEST(CarController, PedalsRampThrottleAndBrake) {
    Controller c;
    c.engine.clock().deltaTime = 0.1f;
    c.drivetrain->slipRatio = 0.0f;
    c.controller->Gaz = true;
    c.controller->ThrottleDegeri = 0.6f;
    c.controller->ThrottleInputDegeri = -1.0f;
    c.controller->OnFrame();
    EXPECT_FLOAT_EQ(c.controller->throttle, 0.6f);
    EXPECT_EQ(c.controller->throttleInput, 1.0f);  // never negative while accelerating
    c.controller->Gaz = false;
    c.controller->OnFrame();
    EXPECT_NEAR(c.controller->throttle, 0.4f, 1e-5f);  // released over 0.5 s
    c.controller->Fren = true;
    c.controller->OnFrame();
    EXPECT_NEAR(c.controller->brake, 0.1f, 1e-5f);
    EXPECT_EQ(c.controller->throttle, 0.0f);
    EXPECT_NEAR(c.controller->throttleInput, 0.9f, 1e-5f);
    // Gas and brake together: the brake restarts from nothing every frame.
    c.controller->Gaz = true;
    c.controller->OnFrame();
    c.controller->OnFrame();
    EXPECT_NEAR(c.controller->brake, 0.1f, 1e-5f);
    EXPECT_EQ(c.controller->throttle, 0.0f);
    EXPECT_EQ(c.front->brake, c.controller->brake);
}

TEST(CarController, RollingFromBrakeToGasKeepsThePedalDown) {
    Controller c;
    c.Press(KeyCode::DownArrow);
    // Brake released and gas pressed in the same frame.
    c.input.SetKey(KeyCode::DownArrow, false);
    c.Press(KeyCode::UpArrow);
    EXPECT_TRUE(c.controller->Gaz);
    EXPECT_FALSE(c.controller->Fren);
    EXPECT_EQ(c.controller->ThrottleDegeri, 1.0f);
    // A brake tap while holding the gas leaves the gas pedal down too.
    c.Press(KeyCode::DownArrow);
    c.Release(KeyCode::DownArrow);
    EXPECT_EQ(c.controller->ThrottleDegeri, 1.0f);
    c.Release(KeyCode::UpArrow);
    EXPECT_EQ(c.controller->ThrottleDegeri, 0.0f);
}

TEST(CarController, ReverseLatchSwapsThePedals) {
    Controller c;
    c.engine.clock().deltaTime = 0.1f;
    c.drivetrain->gear = 0;
    c.drivetrain->slipRatio = 0.0f;
    c.controller->Fren = true;
    c.controller->ThrottleDegeri = 1.0f;
    c.controller->ThrottleInputDegeri = -1.0f;
    c.controller->OnFrame();
    EXPECT_TRUE(c.controller->GeriGidebilir);
    EXPECT_EQ(c.controller->throttle, 1.0f);  // the brake pedal drives backwards
    EXPECT_EQ(c.controller->throttleInput, 1.0f);
    EXPECT_EQ(c.controller->brake, 0.0f);
    // Gas brakes and clears the latch.
    c.controller->Fren = false;
    c.controller->Gaz = true;
    c.controller->OnFrame();
    EXPECT_FALSE(c.controller->GeriGidebilir);
    EXPECT_GT(c.controller->brake, 0.0f);
    // Above displayed speed 20 the latch is not set again by itself.
    c.controller->Gaz = false;
    c.body->SetVelocity({0, 0, -10.0f});
    c.controller->OnFrame();
    EXPECT_FALSE(c.controller->GeriGidebilir);
    // The latch is only looked at in reverse.
    c.controller->GeriGidebilir = true;
    c.drivetrain->gear = 2;
    c.controller->Fren = true;
    c.controller->OnFrame();
    EXPECT_EQ(c.controller->throttle, 0.0f);
    EXPECT_GT(c.controller->brake, 0.0f);
}

TEST(CarController, ThrottleRampsBackAfterAKeyboardShift) {
    Controller c;
    c.drivetrain->automatic = false;
    c.Press(KeyCode::UpArrow);
    EXPECT_EQ(c.drivetrain->throttle, 1.0f);  // no shift yet: the ramp is already full
    c.Press(KeyCode::A);
    EXPECT_EQ(c.drivetrain->gear, 3);
    EXPECT_EQ(c.controller->lastShiftTime, Time::time());
    // From the next frame the throttle comes back over 0.8 s.
    c.Step();
    EXPECT_NEAR(c.drivetrain->throttle, SceneFixture::kFrame / 0.8f, 1e-4f);
    c.Simulate(0.4f - SceneFixture::kFrame);
    EXPECT_NEAR(c.drivetrain->throttle, 0.5f, 1e-3f);
    c.Simulate(0.45f);
    EXPECT_EQ(c.drivetrain->throttle, 1.0f);
    c.Press(KeyCode::Z);
    EXPECT_EQ(c.drivetrain->gear, 2);
    c.Step();
    EXPECT_NEAR(c.drivetrain->throttle, SceneFixture::kFrame / 0.8f, 1e-4f);
    // Shift requests through the fields shift in every frame they are set.
    c.controller->VitesArti = true;
    c.Step(2);
    EXPECT_EQ(c.drivetrain->gear, 4);
}

TEST(CarController, TiltSteering) {
    const struct {
        float ax, target;
    } cases[] = {{0.05f, 0.0f}, {-0.099f, 0.0f}, {0.1f, 0.018f}, {-0.1f, -0.018f},
                 {0.5f, 0.45f}, {-0.5f, -0.45f}, {0.8f, 1.0f},   {-1.0f, -1.0f}};
    for (const auto& k : cases) {
        Controller c;
        c.controller->SensorAcik = true;
        c.controller->steering = 0.3f;
        c.input.SetAcceleration({k.ax, 0, -1});
        c.Simulate(1.0f);
        EXPECT_NEAR(c.controller->steering, k.target, 1e-3f) << k.ax;
    }
}

TEST(CarController, BrakeLampsFollowTheBrakePedal) {
    Controller c;
    ASSERT_FALSE(c.controller->FrenLambasiNesnesi.empty());
    GameObject* lamp = c.controller->FrenLambasiNesnesi[0].get();
    auto* renderer = lamp->GetComponent<MeshRenderer>();
    // Only the lamp material changes colour; the lamp's other materials keep theirs.
    renderer->SetMaterials({Material{.name = "Kaporta"}, Material{.name = "FrenLambasiMaterial"}});
    GameObject* lights = c.controller->FrenLambalariLights.get();
    const Color off = c.controller->FrenLambasiKapaliRenk;
    const Color on = c.controller->FrenLambasiAcikRenk;
    ASSERT_FALSE(off == on);
    c.Step();
    EXPECT_FALSE(lights->activeSelf());
    EXPECT_EQ(renderer->materials()[1].color, off);
    c.Press(KeyCode::DownArrow);
    EXPECT_TRUE(lights->activeSelf());
    EXPECT_EQ(renderer->materials()[1].color, on);
    EXPECT_EQ(renderer->materials()[0].color, Color::White());
    c.Release(KeyCode::DownArrow);
    EXPECT_FALSE(lights->activeSelf());
}

TEST(CarController, HandbrakeTakesOneSecond) {
    Controller c;
    c.input.SetKey(KeyCode::Space, true);
    c.Simulate(0.5f);
    EXPECT_NEAR(c.controller->handbrake, 0.5f, 0.02f);
    c.Simulate(0.6f);
    EXPECT_EQ(c.controller->handbrake, 1.0f);
    EXPECT_EQ(c.front->handbrake, 1.0f);
    c.input.SetKey(KeyCode::Space, false);
    c.Simulate(1.1f);
    EXPECT_EQ(c.controller->handbrake, 0.0f);
}

TEST(CarController, SlipVeloIsTheWheelsMeanLessNineTenths) {
    Controller c;
    EXPECT_FLOAT_EQ(c.controller->slipVelo(), -0.9f);
    const float slips[] = {4.0f, 2.0f, 1.0f, 0.6f};  // mean 1.9
    for (int i = 0; i < 4; ++i) c.wheels[i]->slipVelo = slips[i];
    EXPECT_FLOAT_EQ(c.controller->slipVelo(), 1.0f);
    c.controller->wheels.clear();
    EXPECT_FLOAT_EQ(c.controller->slipVelo(), -0.9f);
}

TEST(CarController, AnIncompleteCarDoesNothingRatherThanCrash) {
    SceneFixture f;
    GameObject* car = f.Make("Araba1");
    auto* controller = car->AddComponent<CarController>();
    controller->wheels = {nullptr};
    controller->FrenLambasiNesnesi = {nullptr};
    controller->Gaz = true;
    f.Step(5);
    car->AddComponent<Rigidbody>()->useGravity = false;
    f.Step(5);
    EXPECT_EQ(controller->throttle, 0.0f);
}

}  // namespace
