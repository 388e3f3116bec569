// The hold-to-act buttons and the gear buttons, pressed with fingers on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/ButtonKontrol.h"
#include "controls/ControlsFixture.h"
#include "controls/VitesCanvasScript.h"

namespace {

struct ButtonScreen : ControlsFixture {
    GameObject* Button(const std::string& name, const std::string& control, Vec2 position) {
        GameObject* go = Element(name, position, {180, 180});
        go->AddComponent<ButtonKontrol>()->ButonAdı = control;
        return go;
    }
};

TEST(SteeringButtons, TheLastFingerWinsAndLiftingOneKeepsTheOtherHeld) {
    ButtonScreen s;
    s.fx.scene().BeginBuild();
    GameObject* right = s.Button("SagYon", "SagYon", {-600, -300});
    GameObject* left = s.Button("SolYon", "SolYon", {-800, -300});
    s.fx.scene().EndBuild();
    s.fx.Step();

    s.Down(0, ControlsFixture::At(right));
    EXPECT_EQ(s.controller->steerInput, 1.0f);
    s.Down(1, ControlsFixture::At(left));
    EXPECT_EQ(s.controller->steerInput, -1.0f);
    // Lifting the left thumb while the right arrow is still held steers right at once,
    // as rolling from one arrow key onto the other does, and stays so without a drag.
    s.Up(1);
    EXPECT_EQ(s.controller->steerInput, 1.0f);
    s.fx.Step(5);
    EXPECT_EQ(s.controller->steerInput, 1.0f);
    // And the other way round.
    s.Down(1, ControlsFixture::At(left));
    EXPECT_EQ(s.controller->steerInput, -1.0f);
    s.Up(0);
    EXPECT_EQ(s.controller->steerInput, -1.0f);
    // Two fingers on one arrow: the arrow is held until both lift.
    s.Down(2, ControlsFixture::At(left, {30, 0}));
    s.Up(1);
    EXPECT_EQ(s.controller->steerInput, -1.0f);
    s.Up(2);
    EXPECT_EQ(s.controller->steerInput, 0.0f);
}

TEST(HoldButtons, PressSetsAndReleaseClearsEachControl) {
    struct Case {
        const char* control;
        std::function<void(const CarController&)> pressed;
        std::function<void(const CarController&)> released;
    };
    const Case cases[] = {
        {"FrenPedalı",
         [](const CarController& c) {
             EXPECT_TRUE(c.Fren);
             EXPECT_EQ(c.ThrottleDegeri, 1.0f);
             EXPECT_EQ(c.ThrottleInputDegeri, -1.0f);
         },
         [](const CarController& c) {
             EXPECT_FALSE(c.Fren);
             EXPECT_EQ(c.ThrottleDegeri, 0.0f);
             EXPECT_EQ(c.ThrottleInputDegeri, 1.0f);
         }},
        {"ElFreni", [](const CarController& c) { EXPECT_TRUE(c.HandBrakeKey); },
         [](const CarController& c) { EXPECT_FALSE(c.HandBrakeKey); }},
        {"SolYon", [](const CarController& c) { EXPECT_EQ(c.steerInput, -1.0f); },
         [](const CarController& c) { EXPECT_EQ(c.steerInput, 0.0f); }},
        // A gas button opens no throttle by itself and lets go of the gas when released.
        {"GazPedalı",
         [](const CarController& c) {
             EXPECT_TRUE(c.Gaz);
             EXPECT_EQ(c.ThrottleDegeri, 0.0f);
         },
         [](const CarController& c) { EXPECT_FALSE(c.Gaz); }},
        // Names are compared exactly; anything else does nothing.
        {"FrenPedali",
         [](const CarController& c) {
             EXPECT_FALSE(c.Fren);
             EXPECT_EQ(c.ThrottleInputDegeri, 0.0f);
         },
         [](const CarController& c) { EXPECT_FALSE(c.Fren); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ButtonScreen s;
        s.fx.scene().BeginBuild();
        GameObject* button = s.Button("Buton", c.control, {600, -300});
        s.fx.scene().EndBuild();
        s.fx.Step();
        s.Down(4, ControlsFixture::At(button));
        c.pressed(*s.controller);
        // The finger slides off before lifting: the button still hears the release.
        s.Down(4, ControlsFixture::At(button, {400, 0}));
        s.Up(4);
        c.released(*s.controller);
    }
}

TEST(HoldButtons, HidingAHeldButtonLetsGo) {
    ButtonScreen s;
    s.fx.scene().BeginBuild();
    GameObject* handbrake = s.Button("ElFreni", "ElFreni", {-600, 0});
    s.fx.scene().EndBuild();
    s.fx.Step();
    s.Down(0, ControlsFixture::At(handbrake));
    ASSERT_TRUE(s.controller->HandBrakeKey);
    handbrake->SetActive(false);
    EXPECT_FALSE(s.controller->HandBrakeKey);
}

struct GearScreen : ControlsFixture {
    explicit GearScreen(const char* profileCar = "Araba1")
        : ControlsFixture(1920, 1080, profileCar) {
        fx.scene().BeginBuild();
        // "A" and "M" share a place: the visible one names the current mode.
        a = Gear("A", {800, 300});
        m = Gear("M", {800, 300});
        plus = Gear("+", {650, 380});
        minus = Gear("-", {650, 220});
        for (GameObject* g : {a, m, plus, minus}) {
            auto* script = g->GetComponent<VitesCanvasScript>();
            script->AButon = a;
            script->MButon = m;
            script->ArtıButon = plus;
            script->EksiButon = minus;
        }
        fx.scene().EndBuild();
        fx.Step();
    }
    GameObject* Gear(const std::string& name, Vec2 at) {
        GameObject* go = Element(name, at, {130, 130});
        go->AddComponent<VitesCanvasScript>();
        return go;
    }
    void Tap(GameObject* button) {
        Down(0, At(button));
        Up(0);
    }
    void ExpectShown(bool aShown, bool manualShown) {
        EXPECT_EQ(a->activeSelf(), aShown);
        EXPECT_EQ(m->activeSelf(), manualShown);
        EXPECT_EQ(plus->activeSelf(), manualShown);
        EXPECT_EQ(minus->activeSelf(), manualShown);
    }
    GameObject *a, *m, *plus, *minus;
};

TEST(GearButtons, ModeButtonsSwitchShiftingAndShowTheirSet) {
    GearScreen s;
    s.ExpectShown(true, false);
    EXPECT_TRUE(s.drivetrain->automatic);

    s.Tap(s.a);
    EXPECT_FALSE(s.drivetrain->automatic);
    s.fx.Step(3);  // the manual buttons stay once they have started
    s.ExpectShown(false, true);

    s.Tap(s.m);
    EXPECT_TRUE(s.drivetrain->automatic);
    s.ExpectShown(true, false);

    s.Tap(s.a);
    s.fx.Step(3);
    s.ExpectShown(false, true);
    EXPECT_FALSE(s.drivetrain->automatic);
}

TEST(GearButtons, PlusAndMinusShiftOneGear) {
    const struct {
        const char* button;
        int gearBefore;
        int gearAfter;
        float rpmAfter;
    } cases[] = {
        {"+", 2, 3, 800.0f},
        {"+", 6, 6, 800.0f},   // top gear: no gear, but the engine still drops to 800
        {"-", 3, 2, 4000.0f},  // shifting down leaves the engine speed alone
        {"-", 0, 0, 4000.0f},  // reverse is the lowest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " in gear " << c.gearBefore);
        GearScreen s;
        s.Tap(s.a);
        s.fx.Step();
        s.drivetrain->gear = c.gearBefore;
        s.drivetrain->rpm = 4000.0f;
        s.Tap(std::string(c.button) == "+" ? s.plus : s.minus);
        EXPECT_EQ(s.drivetrain->gear, c.gearAfter);
        EXPECT_EQ(s.drivetrain->rpm, c.rpmAfter);
    }
}

TEST(GearButtons, WithoutThePlayerCarNothingSwitches) {
    GearScreen s("Araba9");
    s.Tap(s.a);
    s.ExpectShown(true, false);
    EXPECT_TRUE(s.drivetrain->automatic);
}

}  // namespace
