// A gamepad drives the player car on Pist1's start straight: the whole game, in this
// process, with SDL's virtual pad plugged in during the drive and the window's event pump
// feeding the input system as in a windowed run.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "input/VirtualPad.h"
#include "platform/app/EventPump.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneLoader.h"
#include "support/GameScenes.h"
#include "support/SceneFixture.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"

namespace {

class PadDrive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        f.engine.AddSystem(pump);
        f.engine.AddSystem(input);
        ASSERT_TRUE(LoadGameScene(f, "pist1.json", 1));
        car = f.scene().Find("Araba1");
        ASSERT_NE(car, nullptr);
        controller = car->GetComponent<CarController>();
        body = car->GetComponent<Rigidbody>();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(body, nullptr);
    }
    void TearDown() override {
        pad.Unplug();
        f.Step();
        f.engine.SetScene(nullptr);
        f.engine.RemoveSystem(input);
        f.engine.RemoveSystem(pump);
        SDL_Quit();
    }

    float Speed() const { return math::Length(body->velocity()); }
    Vec3 Position() const { return car->transform().position(); }

    SceneFixture f;
    EventPump pump;
    InputSystem input;
    VirtualPad pad;
    GameObject* car = nullptr;
    CarController* controller = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(PadDrive, TheRightTriggerDrivesDownTheStraightAndUnpluggingLetsGo) {
    const Vec3 start = Position();
    f.Simulate(1.0);
    // Plugged in at the start line; a frame to find it, then full throttle.
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    f.Step();
    ASSERT_TRUE(input.gamepadConnected());
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    f.Simulate(4.0);
    EXPECT_TRUE(controller->Gaz);
    EXPECT_GT(Speed(), 15.0f) << "m/s after 4 s of throttle";
    const Vec3 driven = Position();
    EXPECT_GT(driven.z - start.z, 30.0f) << "down the straight";
    EXPECT_NEAR(driven.x, start.x, 1.5f) << "in its lane";
    EXPECT_EQ(controller->steering, 0.0f);

    // Unplugged at speed: the throttle closes, the car rolls on and slows.
    pad.Unplug();
    f.Step();
    EXPECT_FALSE(input.gamepadConnected());
    EXPECT_FALSE(controller->Gaz);
    const float rolling = Speed();
    f.Simulate(1.0);
    EXPECT_LT(Speed(), rolling);

    // Plugged back in: the brake trigger stops it, the left stick steers.
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    f.Step();
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    f.Simulate(0.5);
    EXPECT_EQ(controller->steerInput, -1.0f);
    EXPECT_LT(controller->steering, -0.2f) << "steering left, slower at speed";
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    const float beforeBraking = Speed();
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    f.Simulate(2.0);
    EXPECT_TRUE(controller->Fren);
    EXPECT_EQ(controller->steerInput, 0.0f);
    EXPECT_LT(Speed(), 0.6f * beforeBraking) << "braking hard";
}

TEST_F(PadDrive, TriggersAndStickGiveTheirTravelNotJustOnAndOff) {
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    f.Step();
    struct Case {
        float trigger;
        float throttle;  ///< what the controller's pedal amount becomes
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{0.5f, 0.5f}, Case{0.35f, 0.35f}}) {
        pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.trigger);
        f.Step(2);
        EXPECT_TRUE(controller->Gaz) << c.trigger;
        EXPECT_NEAR(controller->ThrottleDegeri, c.throttle, 0.01f) << c.trigger;
        EXPECT_NEAR(controller->throttle, c.throttle, 0.01f) << "the drivetrain gets it too";
    }
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
    f.Step(2);
    EXPECT_FALSE(controller->Gaz);

    // A light touch on the stick, below the travel that presses an arrow, steers a little,
    // and centring it centres the target again.
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, 0.3f);
    f.Step(2);
    EXPECT_GT(controller->steerInput, 0.1f);
    EXPECT_LT(controller->steerInput, 0.3f);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, -0.575f);
    f.Step(2);
    EXPECT_NEAR(controller->steerInput, -0.5f, 0.01f);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    f.Step(2);
    EXPECT_EQ(controller->steerInput, 0.0f);
}

TEST_F(PadDrive, TheShouldersShiftAndAHoldsTheHandbrake) {
    ASSERT_TRUE(pad.Plug()) << SDL_GetError();
    f.Step();
    Drivetrain* gearbox = car->GetComponent<Drivetrain>();
    ASSERT_NE(gearbox, nullptr);
    gearbox->automatic = false;
    const int gear = gearbox->gear;
    pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    f.Step();
    pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    f.Step();
    EXPECT_EQ(gearbox->gear, gear + 1);
    pad.Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    f.Step();
    pad.Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    f.Step();
    EXPECT_EQ(gearbox->gear, gear);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    f.Simulate(0.5);
    EXPECT_TRUE(controller->HandBrakeKey);
    EXPECT_GT(controller->handbrake, 0.4f);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    f.Step();
    EXPECT_FALSE(controller->HandBrakeKey);
}

}  // namespace
