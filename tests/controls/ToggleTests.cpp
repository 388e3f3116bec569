// The driver-aid switches of the driving screen and slow motion, on the player car loaded
// from its prefab: which flags, grips, tints and screen objects each press changes, and
// the time scale slow motion chooses.

#include <gtest/gtest.h>

#include "controls/AgirCekimButtonScript.h"
#include "controls/DriftButon.h"
#include "controls/ESPButon.h"
#include "controls/ESPLambasi.h"
#include "controls/SensorButon.h"
#include "controls/ZamanYavaslat.h"
#include "platform/core/Time.h"
#include "platform/render/ScreenEffect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/CarFixture.h"

namespace {

// Takes channels as 0 to 255 and returns them as 0 to 1 floats, so an alpha of 150 becomes about
// 0.588.
Color Rgba(float r, float g, float b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
const Color kHighlight = Rgba(176, 187, 255, 255);
const Color kBlack{0, 0, 0, 1};

// Compares channel by channel with a tolerance of 1e-5. That absorbs float rounding, yet one step
// of a 0 to 255 channel, about 0.0039, still fails.
void ExpectColor(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-5) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5) << what;
}

/// The car and a driving screen of switches built before the scene's set-up.
struct Screen {
    // Must stay the first field: fields are initialised in declaration order, and the ones below
    // call f.Make, directly or through Switch.
    CarFixture f{{.ground = false, .holdSetUp = true}};
    GameObject* espOn = Switch("ESP");
    GameObject* espOff = Switch("ESPOff");
    GameObject* lamp = Switch("ESPLamba");
    GameObject* sensor = Switch("Sensor");
    GameObject* drift = Switch("Drift");
    GameObject* slowMotion = Switch("AgirCekim");
    GameObject* leftArrow = f.Make("SolYon");
    GameObject* tiltIcon = f.Make("EgimIkonu");
    PointerEventData press;

    Screen() {
        // Both buttons carry the same component and the same pair of references, so a press on
        // either one can recolour both.
        for (GameObject* b : {espOn, espOff}) {
            auto* esp = b->AddComponent<ESP_Buton>();
            esp->ESPButon = espOn;
            esp->ESPOFFButon = espOff;
            esp->ArabaNesnesi = f.car;
        }
        lamp->AddComponent<ESPLambası>();
        auto* s = sensor->AddComponent<SensorButon>();
        s->AcikkenKapanacakNesneler = {leftArrow};
        s->KapaliykenAcilacakNesneler = {tiltIcon};
        auto* d = drift->AddComponent<DriftButon>();
        // Drift grips are 1.1 in front and 0.7 at the rear, the normal ones 1.0 and 0.95. All four
        // values differ, so a grip read back tells both the axle and the mode.
        d->DriftAcikOn = 1.1f;
        d->DriftAcikArka = 0.7f;
        d->DriftKapaliOn = 1.0f;
        d->DriftKapaliArka = 0.95f;
        slowMotion->AddComponent<AgirCekimButtonScript>();
        // Set-up is held until here because the switches need the references and grips assigned
        // above; releasing it earlier would run it on half-wired components.
        f.SetUp();
        // There is no ground in this scene, so gravity would make the car fall. With the wheels
        // and drivetrain disabled too, the tests see the effects of presses rather than of
        // driving.
        f.body->useGravity = false;
        for (Wheel* w : f.wheels) w->SetEnabled(false);
        f.drivetrain->SetEnabled(false);
        // One frame lets the components start, so a test begins with the switches already showing
        // their first tints.
        f.Step();
    }
    GameObject* Switch(const char* name) {
        GameObject* go = f.Make(name);
        go->AddComponent<Image>();
        go->AddComponent<Button>();
        return go;
    }
    template <class T>
    void Press(GameObject* go) {
        // Calls the handler directly, without any pointer hit on the screen. The object must carry
        // a T, since the result of the lookup is dereferenced unchecked.
        go->GetComponent<T>()->OnPointerDown(press);
    }
    Button& ButtonOf(GameObject* go) { return *go->GetComponent<Button>(); }
    // Wheels 0 and 1 are the front pair, 2 and 3 the rear pair, as the drift tests rely on.
    float Grip(int wheel) const { return f.wheels[static_cast<std::size_t>(wheel)]->grip; }
};

TEST(EspSwitch, AtStartTheOffButtonShowsAHalfTransparentHighlight) {
    Screen s;
    EXPECT_TRUE(s.f.controller->tractionControl);
    ExpectColor(s.ButtonOf(s.espOff).colors.normalColor, Rgba(176, 187, 255, 150), "off");
}

TEST(EspSwitch, TheLitButtonNamesTheStateInForceAndBothTakeTheOffButtonsOtherColours) {
    Screen s;
    // Gives the off button colours of its own, so that finding them on the other button later
    // proves they were copied.
    s.ButtonOf(s.espOff).colors.pressedColor = Color{0.3f, 0.4f, 0.5f, 1.0f};
    s.ButtonOf(s.espOff).colors.fadeDuration = 0.25f;
    s.Press<ESP_Buton>(s.espOn);
    s.Press<ESP_Buton>(s.espOn);  // twice: still off
    // The button named ESP switches traction control off and ESPOff switches it on. A second press
    // on the same button does not toggle back.
    EXPECT_FALSE(s.f.controller->tractionControl);
    ExpectColor(s.ButtonOf(s.espOff).colors.normalColor, kHighlight, "off lit");
    ExpectColor(s.ButtonOf(s.espOn).colors.normalColor, kBlack, "on dark");
    ExpectColor(s.ButtonOf(s.espOn).colors.pressedColor, Color{0.3f, 0.4f, 0.5f, 1.0f}, "copied");
    EXPECT_FLOAT_EQ(s.ButtonOf(s.espOn).colors.fadeDuration, 0.25f);

    s.Press<ESP_Buton>(s.espOff);
    EXPECT_TRUE(s.f.controller->tractionControl);
    ExpectColor(s.ButtonOf(s.espOn).colors.normalColor, kHighlight, "on lit");
    ExpectColor(s.ButtonOf(s.espOff).colors.normalColor, kBlack, "off dark");
}

TEST(EspSwitch, AButtonOfAnotherNameOrWithoutACarDoesNothing) {
    Screen s;
    GameObject* other = s.Switch("Baska");
    auto* esp = other->AddComponent<ESP_Buton>();
    esp->ArabaNesnesi = s.f.car;
    // This button was added after the scene's set-up, so it needs a frame of its own to start
    // before it is pressed.
    s.f.Step();
    esp->OnPointerDown(s.press);
    EXPECT_TRUE(s.f.controller->tractionControl);
    // Same button name as before but no car: the press must return without touching the flag,
    // which is still on from the start.
    s.espOn->GetComponent<ESP_Buton>()->ArabaNesnesi = nullptr;
    s.Press<ESP_Buton>(s.espOn);
    EXPECT_TRUE(s.f.controller->tractionControl);
}

TEST(EspLamp, YellowOnlyInFramesInWhichTractionControlActed) {
    Screen s;
    ESPLambası* lamp = s.lamp->GetComponent<ESPLambası>();
    // The flag is set and OnFrame called by hand, so no other component runs between the change
    // and the check.
    s.f.controller->ESP = true;
    lamp->OnFrame();
    ExpectColor(s.ButtonOf(s.lamp).colors.normalColor, Color{1.0f, 235.0f / 255, 4.0f / 255, 1},
                "lit");
    s.f.controller->ESP = false;
    lamp->OnFrame();
    ExpectColor(s.ButtonOf(s.lamp).colors.normalColor, kHighlight, "resting");
    // Screen never gives the lamp a car, so the lamp must have found it by itself.
    EXPECT_EQ(lamp->ArabaNesnesi.get(), s.f.car);
}

TEST(TiltSwitch, OnHidesTheButtonSetAndShowsTheTiltSetOffReversesIt) {
    Screen s;
    const Color off = Rgba(150, 150, 150, 150);
    EXPECT_TRUE(s.leftArrow->activeSelf());
    EXPECT_FALSE(s.tiltIcon->activeSelf());
    ExpectColor(s.ButtonOf(s.sensor).colors.normalColor, off, "off");
    ExpectColor(s.ButtonOf(s.sensor).colors.highlightedColor, off, "off");

    // One button toggles both ways: the first press turns tilt steering on, the second turns it
    // off and must restore both object sets.
    s.Press<SensorButon>(s.sensor);
    EXPECT_TRUE(s.f.controller->SensorAcik);
    EXPECT_FALSE(s.leftArrow->activeSelf());
    EXPECT_TRUE(s.tiltIcon->activeSelf());
    ExpectColor(s.ButtonOf(s.sensor).colors.normalColor, Color::White(), "on");

    s.Press<SensorButon>(s.sensor);
    EXPECT_FALSE(s.f.controller->SensorAcik);
    EXPECT_TRUE(s.leftArrow->activeSelf());
    EXPECT_FALSE(s.tiltIcon->activeSelf());
    ExpectColor(s.ButtonOf(s.sensor).colors.highlightedColor, off, "off again");
}

TEST(DriftSwitch, DriftModeIsTractionControlOffWithItsOwnGrips) {
    Screen s;
    // Set-up fits the normal grips.
    EXPECT_FLOAT_EQ(s.Grip(0), 1.0f);
    EXPECT_FLOAT_EQ(s.Grip(3), 0.95f);
    ExpectColor(s.ButtonOf(s.drift).colors.normalColor, Rgba(100, 100, 100, 150), "off");

    s.Press<DriftButon>(s.drift);
    EXPECT_FALSE(s.f.controller->tractionControl);
    // The front wheels gain grip and the rear wheels lose it, which lets the tail slide out.
    for (int w : {0, 1}) EXPECT_FLOAT_EQ(s.Grip(w), 1.1f) << w;
    for (int w : {2, 3}) EXPECT_FLOAT_EQ(s.Grip(w), 0.7f) << w;
    ExpectColor(s.ButtonOf(s.drift).colors.highlightedColor, Color::White(), "on");

    s.Press<DriftButon>(s.drift);
    EXPECT_TRUE(s.f.controller->tractionControl);
    EXPECT_FLOAT_EQ(s.Grip(2), 0.95f);
}

TEST(DriftSwitch, TheEspSwitchAndTheDriftSwitchShareTractionControl) {
    Screen s;
    // Drift mode on, then the ESP switched on: traction control on, drift grips kept...
    s.Press<DriftButon>(s.drift);
    s.Press<ESP_Buton>(s.espOff);
    EXPECT_TRUE(s.f.controller->tractionControl);
    // The ESP switch changes only the flag, so the rear keeps 0.7 although traction control is on
    // again.
    EXPECT_FLOAT_EQ(s.Grip(2), 0.7f);
    // ...so the next drift press takes the drift-on branch again.
    s.Press<DriftButon>(s.drift);
    // The drift switch chooses its branch by traction control, not by the grips fitted: it finds
    // the flag on, clears it and fits 0.7 once more.
    EXPECT_FALSE(s.f.controller->tractionControl);
    EXPECT_FLOAT_EQ(s.Grip(2), 0.7f);
    // ESP switched off: the next drift press leaves drift mode.
    s.Press<ESP_Buton>(s.espOn);
    // Traction control is now off, so the same press takes the other branch: the flag goes on and
    // the rear returns to 0.95.
    s.Press<DriftButon>(s.drift);
    EXPECT_TRUE(s.f.controller->tractionControl);
    EXPECT_FLOAT_EQ(s.Grip(2), 0.95f);
}

// ---------------------------------------------------------------- slow motion

/// The car with slow motion, a drift icon and a visual; flying or not as a test places it.
struct Slow {
    CarFixture f{{.ground = true, .holdSetUp = true}};
    GameObject* icon = f.Make("DriftIcon");
    Image* iconImage = icon->AddComponent<Image>();
    GameObject* visual = f.Make("Gorsel");
    ZamanYavaslat* slow = nullptr;

    Slow() {
        visual->AddComponent<ScreenEffect>();
        slow = f.car->AddComponent<ZamanYavaslat>();
        // The rear left wheel is the point from which slow motion probes for the ground.
        slow->Tekerlek = f.car->FindChild("RLTeker");
        slow->YavaşlamaGörseli = visual;
        f.SetUp();
        // An enabled icon image counts as a drift in progress, so it is switched off here to begin
        // without one.
        iconImage->SetEnabled(false);
        f.body->useGravity = false;
        f.Step();
    }
    /// Places the car at `y` (m) moving at `speed` (m/s) for a frame.
    float At(float y, float speed) {
        // Position and velocity are both set again on each call, and gravity is off, so the frame
        // sees the height and speed asked for rather than what the previous call left.
        f.car->transform().SetPosition(Vec3{0, y, 0});
        f.body->SetVelocity(Vec3{0, 0, speed});
        f.Step();  // the body and its colliders move there too
        return Time::timeScale();
    }
};

TEST(SlowMotion, JumpsSlowTimeToFourTenthsOnlyWhenHighFastAndClearOfTheGround) {
    struct Case {
        float y, speed, timeScale;
    };
    // The ground is 2 m below the wheel's probe reach at y 2.5; at 1.5 it is within reach.
    for (const Case c : {Case{1.0f, 20, 1}, Case{2.5f, 12.0f, 1}, Case{2.5f, 12.5f, 0.4f},
                         Case{1.5f, 20, 1}, Case{30, 20, 0.4f}}) {
        Slow s;
        // Drift slow motion is on by default and would keep the jump rule from deciding.
        s.slow->DriftYavaslatmaDurumu = false;
        EXPECT_FLOAT_EQ(s.At(c.y, c.speed), c.timeScale) << c.y << " " << c.speed;
        // The visual must be shown exactly when time is slowed.
        EXPECT_EQ(s.visual->activeSelf(), c.timeScale < 1.0f) << c.y << " " << c.speed;
    }
}

TEST(SlowMotion, WithDriftSlowMotionOnTheDriftAloneDecides) {
    Slow s;
    EXPECT_TRUE(s.slow->DriftYavaslatmaDurumu);
    EXPECT_FLOAT_EQ(s.At(30, 20), 1.0f);  // a fast jump without a drift
    EXPECT_FALSE(s.visual->activeSelf());
    s.iconImage->SetEnabled(true);
    EXPECT_FLOAT_EQ(s.At(0.47f, 5), 0.5f);  // drifting on the ground
    EXPECT_TRUE(s.visual->activeSelf());
    // By the jump rule this height and speed would give 0.4; getting 0.5 shows that the drift rule
    // replaces it.
    EXPECT_FLOAT_EQ(s.At(30, 20), 0.5f);  // a drifting jump
    s.iconImage->SetEnabled(false);
    EXPECT_FLOAT_EQ(s.At(0.47f, 5), 1.0f);
    EXPECT_FALSE(s.visual->activeSelf());
}

TEST(SlowMotion, TheButtonSwitchesDriftSlowMotionAndTintsItself) {
    Screen s;
    auto* slow = s.f.car->AddComponent<ZamanYavaslat>();
    s.f.Step();
    // Set to false first, so that the call below has something visible to change.
    slow->DriftYavaslatmaDurumu = false;
    // The button turns drift slow motion on at the start, whatever it was.
    s.slowMotion->GetComponent<AgirCekimButtonScript>()->OnStart();
    EXPECT_TRUE(slow->DriftYavaslatmaDurumu);
    // Each press flips the setting and tints the button to match: grey at alpha 150 when off,
    // white at alpha 200 when on.
    s.Press<AgirCekimButtonScript>(s.slowMotion);
    EXPECT_FALSE(slow->DriftYavaslatmaDurumu);
    ExpectColor(s.ButtonOf(s.slowMotion).colors.normalColor, Rgba(150, 150, 150, 150), "off");
    s.Press<AgirCekimButtonScript>(s.slowMotion);
    EXPECT_TRUE(slow->DriftYavaslatmaDurumu);
    ExpectColor(s.ButtonOf(s.slowMotion).colors.highlightedColor, Rgba(255, 255, 255, 200), "on");
}

}  // namespace
